// Random valid programs, grammar- and type-aware: every construct of the
// language at random sizes and nesting, names always declared, arrays only
// indexed or passed to array parameters of their own type.
#pragma once

#include <random>
#include <string>
#include <vector>

class program_generator {
public:
    explicit program_generator(unsigned seed) : rng(seed) {}
    // The program as tokens; a "\n" token is a line break.
    std::vector<std::string> generate();

    static std::string join(const std::vector<std::string>& tokens);

private:
    struct array_type { int low, high; bool real; };
    struct var { std::string name; bool real; int array = -1; };  // array: index into arrays
    struct sub { std::string name; bool function; bool real; std::vector<var> params; };

    std::mt19937 rng;
    std::vector<std::string> out;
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

    std::vector<const var*> scalars() const;
    std::vector<const var*> array_vars() const;
    // Whether every array parameter of s has an array of its type in scope.
    bool arrays_in_scope(const sub& s) const;
    void declarations(std::vector<var>& into, bool local);
    void type_spec(var& v);
    void subprogram();
    void compound(int depth);
    void statement(int depth);
    void variable_target();
    void call_arguments(const sub& s, int depth);
    void expression(int depth);
    void simple_expression(int depth);
    void term(int depth);
    void factor(int depth);
    void number();
};
