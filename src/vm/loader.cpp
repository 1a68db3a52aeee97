/*
 * Parses the assembly text line by line into instructions, then fills in jump and call targets in
 * a second step, since a label may be used before it is defined. The mnemonic is decoded first,
 * because its form fixes how many operands must follow and what each may be. Code, shown text and
 * comments grow together, one element per instruction, so one index serves all three. The number
 * of instructions so far doubles as the index of the next one, which labels and pending targets
 * rely on. The first error throws, so no partial program is returned.
 */
#include "vm/loader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "isa/isa.h"
#include "vm/clip.h"
#include "port/fpchars.h"

namespace vm {

namespace {

// What an operand slot of an instruction accepts.  The type decides how an
// immediate is read; destinations refuse immediates; targets must be labels.
enum class operand_role : std::uint8_t { int_src, real_src, int_dst, real_dst, target };

// A mnemonic with its suffix, decoded by the shared instruction set.
struct decoded_form {
    opcode op;
    std::array<operand_role, 3> roles;
    // Operands the form takes. find_form fills all three roles, but only this many are used.
    int count;
};

// The machine's opcode for each instruction and suffix (.i, .r); the
// instruction set says which suffixes exist.
struct opcode_pair {
    opcode i, r;
};
// Indexed by isa::opcode, so the rows must stand in that enumeration's order. An instruction with
// a single machine opcode has it in both columns.
constexpr opcode_pair ops[] = {
    {opcode::mov_i, opcode::mov_r},     {opcode::add_i, opcode::add_r},   {opcode::sub_i, opcode::sub_r},   {opcode::mul_i, opcode::mul_r},
    {opcode::div_i, opcode::div_r},     {opcode::mod_i, opcode::mod_r},   {opcode::and_i, opcode::and_r},   {opcode::or_i, opcode::or_r},
    {opcode::inttoreal, opcode::inttoreal}, {opcode::realtoint, opcode::realtoint},
    {opcode::je_i, opcode::je_r},       {opcode::jne_i, opcode::jne_r},   {opcode::jg_i, opcode::jg_r},     {opcode::jge_i, opcode::jge_r},
    {opcode::jl_i, opcode::jl_r},       {opcode::jle_i, opcode::jle_r},   {opcode::jump, opcode::jump},     {opcode::push, opcode::push},
    {opcode::call, opcode::call},       {opcode::enter, opcode::enter},   {opcode::leave, opcode::leave},   {opcode::ret, opcode::ret},
    {opcode::incsp, opcode::incsp},     {opcode::read_i, opcode::read_r}, {opcode::write_i, opcode::write_r}, {opcode::exit, opcode::exit},
};
// Catches a missing or extra row, not two rows swapped.
static_assert(std::size(ops) == static_cast<std::size_t>(isa::opcode::exit) + 1, "an opcode for every instruction");

// Values and addresses are both read as sources, so they share a role; only the integer or real
// reading tells source slots apart.
operand_role role_of(isa::role r, char suffix) {
    bool real = isa::is_real(r, suffix);
    switch (r.what) {
    case isa::use::value:
    case isa::use::address: return real ? operand_role::real_src : operand_role::int_src;
    case isa::use::result: return real ? operand_role::real_dst : operand_role::int_dst;
    case isa::use::target: return operand_role::target;
    }
    return operand_role::int_src;
}

// "mov.i", "leave": the instruction, if the set has it with that suffix.
bool find_form(std::string_view mnemonic, decoded_form& form) {
    std::size_t dot = mnemonic.find('.');
    char suffix = 0;
    if (dot != std::string_view::npos) {
        // Exactly one character must follow the dot: in "mov.i" the dot is at 3 and the size is 5,
        // while "mov." and "mov.ii" are refused.
        if (dot + 2 != mnemonic.size()) return false;
        suffix = mnemonic.back();
    }
    const isa::instruction* in = isa::find(mnemonic.substr(0, dot));
    if (!in || !isa::takes_suffix(*in, suffix)) return false;
    const opcode_pair& o = ops[static_cast<std::size_t>(in->code)];
    // A mnemonic without a suffix takes the first column.
    form.op = suffix == 'r' ? o.r : o.i;
    form.count = in->count;
    for (std::size_t k = 0; k < 3; ++k) form.roles[k] = role_of(in->roles[k], suffix);
    return true;
}

// Newline is absent because run() splits on it. Carriage return counts, so lines ending in CR LF
// read the same as those ending in LF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool is_name(std::string_view s) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !letter(s.front())) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Decimal digits with an optional leading '-': an integer, whatever its size.
bool looks_integer(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A whole-string decimal integer with an optional leading '-'.
bool parse_int(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The pointer test refuses trailing text such as "12x". A leading '+' fails too, as from_chars
    // does not take one.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_real(std::string_view s, double& out) {
    if (s == "inf" || s == "+inf") { out = std::numeric_limits<double>::infinity(); return true; }
    if (s == "-inf") { out = -std::numeric_limits<double>::infinity(); return true; }
    if (s == "nan" || s == "-nan" || s == "+nan") { out = std::numeric_limits<double>::quiet_NaN(); return true; }
    // One leading '+' is taken off; a second, as in "++1", is refused.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    auto r = port::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Serves a single run(), which moves the program out. It holds only a view of the text, so the
// text must outlive the call.
class loader {
public:
    explicit loader(std::string_view text) : text_(text) {}

    program run() {
        int lineno = 0;
        std::size_t pos = 0;
        while (pos < text_.size() || (pos == text_.size() && lineno == 0)) {
            std::size_t nl = text_.find('\n', pos);
            if (nl == std::string_view::npos) nl = text_.size();
            ++lineno;
            line_ = lineno;
            do_line(text_.substr(pos, nl - pos));
            pos = nl + 1;
        }
        // Nothing to run, and no line to blame.
        if (prog_.code.empty()) throw stop{"no instruction in the file", 0};
        // A label after the last instruction resolves to the code's present size, which is the
        // index the sentinel takes below.
        resolve_labels();
        instruction end;
        end.op = opcode::past_end;
        // Running off the end is thus reported at the last real instruction's line.
        end.line = prog_.code.empty() ? 1 : prog_.code.back().line;
        prog_.code.push_back(end);
        prog_.text.emplace_back("(end of program)");
        prog_.comment.emplace_back();
        return std::move(prog_);
    }

private:
    struct pending_label {
        std::size_t instr;
        std::string name;
    };

    [[noreturn]] void fail(const std::string& what) const { throw stop{what, line_}; }

    void do_line(std::string_view raw) {
        // The comment is cut off first, so a ':' or ',' inside it has no effect on parsing.
        std::size_t semi = raw.find(';');
        std::string_view s = trim(raw.substr(0, semi));
        if (s.empty()) return;
        // A label needs a line of its own: "a: leave" does not end in ':' and is read as an
        // instruction called "a:".
        if (s.back() == ':') return define_label(trim(s.substr(0, s.size() - 1)));

        std::size_t split = 0;
        while (split < s.size() && !is_blank(s[split])) ++split;
        std::string_view mnemonic = s.substr(0, split);
        std::string_view rest = trim(s.substr(split));
        decoded_form form;
        if (!find_form(mnemonic, form)) fail("unknown instruction " + clip(mnemonic));

        std::vector<std::string_view> args;
        if (!rest.empty()) {
            std::size_t start = 0;
            for (;;) {
                std::size_t comma = rest.find(',', start);
                // Empty pieces are kept, so "1,,2" has three operands and a trailing comma adds
                // one; parse_operand refuses the empty one.
                args.push_back(trim(rest.substr(start, comma == std::string_view::npos ? comma : comma - start)));
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
        }
        // Tested before the loop below, which indexes the three roles and slots by operand number.
        if (static_cast<int>(args.size()) != form.count)
            fail(std::string(mnemonic) + " takes " + std::to_string(form.count) + " operand" +
                 (form.count == 1 ? "" : "s") + ", not " + std::to_string(args.size()));

        instruction in;
        in.op = form.op;
        in.line = line_;
        operand* slots[3] = {&in.a, &in.b, &in.c};
        for (std::size_t i = 0; i < args.size(); ++i)
            *slots[i] = parse_operand(args[i], form.roles[i], mnemonic);
        // Pushed only after its operands are parsed: until then the code's size is this
        // instruction's own index, which parse_operand records.
        prog_.code.push_back(in);
        std::string shown(mnemonic);
        if (!rest.empty()) shown += ' ' + std::string(rest);
        prog_.text.push_back(std::move(shown));
        prog_.comment.push_back(semi == std::string_view::npos ? std::string() : fold(raw.substr(semi + 1)));
    }

    // The comment as one reads it: "mov.i   1,i  " becomes "mov.i 1,i".
    static std::string fold(std::string_view c) {
        std::string out;
        // Trimming leaves a nonblank first character, so out is not empty when its last character
        // is looked at.
        for (char ch : trim(c)) {
            if (!is_blank(ch)) out += ch;
            else if (out.back() != ' ') out += ' ';
        }
        return out;
    }

    void define_label(std::string_view name) {
        if (!is_name(name)) fail("malformed label " + clip(std::string(name) + ":"));
        // The label names the next instruction to be pushed. Labels in a row share one index, and
        // emplace leaves the first definition in place on a duplicate.
        auto [it, fresh] = labels_.emplace(std::string(name), static_cast<std::int32_t>(prog_.code.size()));
        if (!fresh) fail("duplicate label " + clip(name));
    }

    operand parse_operand(std::string_view t, operand_role role, std::string_view mnemonic) {
        operand o;
        if (t.empty()) fail("missing operand of " + std::string(mnemonic));
        const std::string shown = clip(t);
        if (role == operand_role::target) {
            if (t.front() != '#' || !is_name(t.substr(1)))
                fail("target " + shown + " of " + std::string(mnemonic) + " is not a label");
            o.mode = operand_mode::label;
            // The target index is not known yet; resolve_labels stores it in ival.
            pending_.push_back({prog_.code.size(), std::string(t.substr(1))});
            if (mnemonic == "call.i")
                prog_.callee.emplace(static_cast<std::int32_t>(prog_.code.size()), t.substr(1));
            return o;
        }
        if (t.front() == '#') {
            if (role == operand_role::int_dst || role == operand_role::real_dst)
                fail("immediate " + shown + " used as a destination");
            std::string_view v = t.substr(1);
            std::int64_t n = 0;
            double r = 0;
            // Tested before names, so "#BPx" is reported as a malformed operand, not as a label.
            if (v.starts_with("BP")) {
                if (role == operand_role::real_src) fail("address " + shown + " used as a real value");
                o.mode = operand_mode::imm_bp;
                o.ival = displacement(v.substr(2), shown);
            } else if (role == operand_role::real_src && parse_real(v, r)) {
                // A whole number will do here: "#5" in a real slot becomes 5.0.
                o.mode = operand_mode::imm;
                o.rval = r;
            } else if (role == operand_role::int_src && looks_integer(v)) {
                // The text is known to be all digits, so a failed parse means it exceeds even 64
                // bits and gets the same message.
                if (!parse_int(v, n) || n < std::numeric_limits<std::int32_t>::min() ||
                    n > std::numeric_limits<std::int32_t>::max())
                    fail("integer immediate " + shown + " out of range");
                o.mode = operand_mode::imm;
                o.ival = static_cast<std::int32_t>(n);
            } else if (parse_real(v, r)) {
                // Reals are tried before names, so "#inf" and "#nan" end here and not as labels.
                fail("real immediate " + shown + " in an integer instruction");
            } else if (is_name(v)) {
                fail("label " + shown + " used as a value");
            } else {
                fail("malformed operand " + shown);
            }
            return o;
        }
        bool indirect = t.front() == '*';
        if (indirect) t.remove_prefix(1);
        std::int64_t n = 0;
        if (t.starts_with("BP")) {
            o.mode = indirect ? operand_mode::ind_bp : operand_mode::bp;
            o.ival = displacement(t.substr(2), shown);
        } else if (parse_int(t, n) && n >= std::numeric_limits<std::int32_t>::min() &&
                   n <= std::numeric_limits<std::int32_t>::max()) {
            // Only the 32-bit range is tested here; the machine tests the address against its
            // memory when it is used.
            o.mode = indirect ? operand_mode::ind_abs : operand_mode::abs;
            o.ival = static_cast<std::int32_t>(n);
        } else {
            fail("malformed operand " + shown);
        }
        return o;
    }

    // The "+n" / "-n" after BP; a bare BP means BP+0.
    std::int32_t displacement(std::string_view s, const std::string& shown) {
        if (s.empty()) return 0;
        std::int64_t n = 0;
        bool neg = s.front() == '-';
        // parse_int accepts a '-' of its own, so "BP+-4" needs the last test to be refused.
        if ((s.front() != '+' && !neg) || !parse_int(s.substr(1), n) || s.substr(1).front() == '-')
            fail("malformed operand " + shown);
        // The parsed value is not negative here, so negating it cannot overflow. The range is
        // tested afterwards, which lets "BP-2147483648" through but not "BP+2147483648".
        if (neg) n = -n;
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            fail("offset in " + shown + " out of range");
        return static_cast<std::int32_t>(n);
    }

    void resolve_labels() {
        for (const pending_label& p : pending_) {
            instruction& in = prog_.code[p.instr];
            auto it = labels_.find(p.name);
            // Uses the instruction's own line, since line_ stands at the last line by now.
            if (it == labels_.end()) throw stop{"undefined label " + clip(p.name), in.line};
            // Every label operand of the instruction gets this one index, so a form may have at
            // most one target.
            operand* slots[3] = {&in.a, &in.b, &in.c};
            for (operand* o : slots)
                if (o->mode == operand_mode::label) o->ival = it->second;
        }
    }

    std::string_view text_;
    int line_ = 0;
    program prog_;
    std::unordered_map<std::string, std::int32_t> labels_;
    std::vector<pending_label> pending_;
};

}  // namespace

// The program owns copies of its strings, so it does not depend on the text once this returns.
program load_program(std::string_view text) { return loader(text).run(); }

}  // namespace vm
