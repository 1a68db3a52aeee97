// The instruction set of the stack-frame machine, as data: each mnemonic, the
// type suffixes it takes, and what each of its operands is for.  The
// compiler's emitter checks every line it makes against this table, and the
// machine's loader decodes by it, so the two cannot disagree.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace isa {

enum class opcode : std::uint8_t {
    mov, add, sub, mul, div, mod, and_, or_, inttoreal, realtoint,
    je, jne, jg, jge, jl, jle, jump, push, call, enter, leave, return_, incsp,
    read, write, exit,
};

// The type suffixes a mnemonic is written with: none (leave), ".i" only,
// ".r" only, or either.
enum class suffixes : std::uint8_t { none, integer, real, both };

// What an operand is for.  A value and an address are read, and may be
// immediates; a result is written, so it may not be; a target is a label.
enum class use : std::uint8_t { value, address, result, target };
// The type of the datum an operand reads or writes: the suffix's, or fixed.
enum class datum : std::uint8_t { suffix, integer, real };

struct role {
    use what;
    datum type;
};

struct instruction {
    opcode code;
    std::string_view mnemonic;  // without its suffix
    suffixes takes;
    int count;                   // operands
    std::array<role, 3> roles;   // the first `count` are meaningful
    // What it does, for a student: {0}, {1}, {2} stand for its operands,
    // each once, as a value read ("the integer at BP-4 (x)", "5") or a
    // place written or jumped to ("BP-4 (x)", "lab1"); {t} for the type of
    // its suffix ("integer" or "real").
    std::string_view help;
};

namespace detail {
inline constexpr role V{use::value, datum::suffix}, A{use::address, datum::integer}, R{use::result, datum::suffix},
    T{use::target, datum::integer}, VI{use::value, datum::integer}, VR{use::value, datum::real},
    RI{use::result, datum::integer}, RR{use::result, datum::real}, N{use::value, datum::integer};

inline constexpr instruction table[] = {
    {opcode::mov, "mov", suffixes::both, 2, {V, R, N}, "copies {0} to {1}"},
    {opcode::add, "add", suffixes::both, 3, {V, V, R}, "adds {0} and {1} and stores the sum at {2}"},
    {opcode::sub, "sub", suffixes::both, 3, {V, V, R}, "subtracts {1} from {0} and stores the difference at {2}"},
    {opcode::mul, "mul", suffixes::both, 3, {V, V, R}, "multiplies {0} by {1} and stores the product at {2}"},
    {opcode::div, "div", suffixes::both, 3, {V, V, R}, "divides {0} by {1} and stores the quotient at {2}"},
    {opcode::mod, "mod", suffixes::both, 3, {V, V, R}, "divides {0} by {1} and stores the remainder at {2}"},
    {opcode::and_, "and", suffixes::both, 3, {V, V, R},
     "stores 1 at {2} when {0} and {1} are both nonzero, otherwise 0"},
    {opcode::or_, "or", suffixes::both, 3, {V, V, R}, "stores 1 at {2} when {0} or {1} is nonzero, otherwise 0"},
    {opcode::inttoreal, "inttoreal", suffixes::integer, 2, {VI, RR, N}, "converts {0} to a real and stores it at {1}"},
    {opcode::realtoint, "realtoint", suffixes::real, 2, {VR, RI, N},
     "converts {0} to an integer, dropping the fraction, and stores it at {1}"},
    {opcode::je, "je", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} equals {1}"},
    {opcode::jne, "jne", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} differs from {1}"},
    {opcode::jg, "jg", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} is greater than {1}"},
    {opcode::jge, "jge", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} is greater than or equal to {1}"},
    {opcode::jl, "jl", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} is less than {1}"},
    {opcode::jle, "jle", suffixes::both, 3, {V, V, T}, "jumps to {2} when {0} is less than or equal to {1}"},
    {opcode::jump, "jump", suffixes::integer, 1, {T, N, N}, "jumps to {0}"},
    {opcode::push, "push", suffixes::integer, 1, {A, N, N}, "pushes {0} on the stack (SP goes down by 4)"},
    {opcode::call, "call", suffixes::integer, 1, {T, N, N}, "pushes the return point and jumps to the subprogram {0}"},
    {opcode::enter, "enter", suffixes::integer, 1, {VI, N, N},
     "saves the caller's BP on the stack, sets BP to SP and reserves {0} bytes below it for the frame"},
    {opcode::leave, "leave", suffixes::none, 0, {N, N, N},
     "frees the frame: sets SP to BP and takes the caller's BP back off the stack"},
    {opcode::return_, "return", suffixes::none, 0, {N, N, N},
     "takes the return point off the stack and jumps back to it, after the call"},
    {opcode::incsp, "incsp", suffixes::integer, 1, {VI, N, N},
     "moves SP up by {0} bytes, dropping what was pushed for the call"},
    {opcode::read, "read", suffixes::both, 1, {R, N, N}, "reads a {t} from the input into {0}"},
    {opcode::write, "write", suffixes::both, 1, {V, N, N}, "writes {0} on a line of its own"},
    {opcode::exit, "exit", suffixes::none, 0, {N, N, N}, "ends the program"},
};

constexpr bool in_opcode_order() {
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (static_cast<std::size_t>(table[i].code) != i) return false;
    return std::size(table) == static_cast<std::size_t>(opcode::exit) + 1;
}
static_assert(in_opcode_order(), "the table lists every opcode once, in order");

}  // namespace detail

// The whole set, in opcode order.
inline std::span<const instruction> instructions() { return detail::table; }
inline const instruction& info(opcode op) { return detail::table[static_cast<std::size_t>(op)]; }

// The instruction whose mnemonic (without suffix) is `name`, or null.
const instruction* find(std::string_view name);

// Whether the instruction is written with the suffix 'i', 'r', or 0 for none.
constexpr bool takes_suffix(const instruction& in, char suffix) {
    switch (in.takes) {
    case suffixes::none: return suffix == 0;
    case suffixes::integer: return suffix == 'i';
    case suffixes::real: return suffix == 'r';
    case suffixes::both: return suffix == 'i' || suffix == 'r';
    }
    return false;
}

// Whether an operand of `r` read or written with suffix `suffix` is real.
constexpr bool is_real(role r, char suffix) {
    return r.type == datum::real || (r.type == datum::suffix && suffix == 'r');
}

// How an operand is written: "#" and a number or BP address, "#" and a
// name, a plain address, or "*" and an address.
enum class form : std::uint8_t { immediate, name, direct, indirect };

// Whether an operand written in `f` may stand where `r` is wanted.
constexpr bool allows(role r, form f) {
    switch (r.what) {
    case use::value:
    case use::address: return f != form::name;
    case use::result: return f == form::direct || f == form::indirect;
    case use::target: return f == form::name;
    }
    return false;
}

}  // namespace isa
