// Random valid programs, grammar- and type-aware: every construct of the
// language at random sizes and nesting, names always declared, arrays only
// indexed or passed to array parameters of their own type.  Besides the
// tokens it records where the program's parts are, for injecting a fault and
// for shrinking a program that shows a difference.
#pragma once

#include <cstddef>

#include <random>
#include <string>
#include <vector>

namespace check {

// Where the parts of a generated program are, as token positions: a part
// spans tokens [first, last).
struct program_structure {
    // A part that can be removed (declaration groups, subprograms, statements
    // with their separator) or replaced by `replacement` (a statement by an
    // empty compound, an expression by 1), leaving a program that may still
    // compile.
    struct part {
        std::size_t first, last;
        std::string replacement;
    };
    // A variable's name used in a statement, and an array in scope at that
    // point when the use is a value an array could wrongly stand for.
    struct name_use {
        std::size_t token;
        std::string array_in_scope;
    };
    std::vector<part> parts;
    std::vector<name_use> uses;
    // The ")" that closes the arguments of each call with arguments.
    std::vector<std::size_t> argument_list_ends;
};

class program_generator {
public:
    explicit program_generator(unsigned seed) : rng(seed) {}
    // The program as tokens; a "\n" token is a line break.
    std::vector<std::string> generate();

    // Where the parts of the program that generate() returned last are.
    const program_structure& structure() const { return shape; }

    static std::string join(const std::vector<std::string>& tokens);

private:
    struct array_type { int low, high; bool real; };
    struct var { std::string name; bool real; int array = -1; };  // array: index into arrays
    struct sub { std::string name; bool function; bool real; std::vector<var> params; };

    std::mt19937 rng;
    std::vector<std::string> out;
    program_structure shape;
    std::vector<array_type> arrays;
    std::vector<var> globals, locals;
    std::vector<sub> subs;
    const sub* current = nullptr;  // subprogram being generated
    int names = 0;

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    std::string fresh(const char* prefix) {
        std::string s(prefix);
        s += std::to_string(names++);
        return s;
    }
    void tok(const std::string& t) { out.push_back(t); }
    // The token that tok() writes next.
    std::size_t here() const { return out.size(); }
    void part_from(std::size_t first, std::string replacement = "") {
        shape.parts.push_back({first, here(), std::move(replacement)});
    }

    std::vector<const var*> scalars() const;
    std::vector<const var*> array_vars() const;
    // Whether every array parameter of s has an array of its type in scope.
    bool arrays_in_scope(const sub& s) const;
    void declarations(std::vector<var>& into, bool local);
    void type_spec(var& v);
    void subprogram();
    void compound(int depth);
    void statement(int depth);
    void statement_body(int depth);
    void variable_target();
    void call_arguments(const sub& s, int depth);
    void expression(int depth);
    void simple_expression(int depth);
    void term(int depth);
    void factor(int depth);
    void number();
};

}  // namespace check
