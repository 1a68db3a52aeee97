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
};

namespace detail {
inline constexpr role V{use::value, datum::suffix}, A{use::address, datum::integer}, R{use::result, datum::suffix},
    T{use::target, datum::integer}, VI{use::value, datum::integer}, VR{use::value, datum::real},
    RI{use::result, datum::integer}, RR{use::result, datum::real}, N{use::value, datum::integer};

inline constexpr instruction table[] = {
    {opcode::mov, "mov", suffixes::both, 2, {V, R, N}},
    {opcode::add, "add", suffixes::both, 3, {V, V, R}},
    {opcode::sub, "sub", suffixes::both, 3, {V, V, R}},
    {opcode::mul, "mul", suffixes::both, 3, {V, V, R}},
    {opcode::div, "div", suffixes::both, 3, {V, V, R}},
    {opcode::mod, "mod", suffixes::both, 3, {V, V, R}},
    {opcode::and_, "and", suffixes::both, 3, {V, V, R}},
    {opcode::or_, "or", suffixes::both, 3, {V, V, R}},
    {opcode::inttoreal, "inttoreal", suffixes::integer, 2, {VI, RR, N}},
    {opcode::realtoint, "realtoint", suffixes::real, 2, {VR, RI, N}},
    {opcode::je, "je", suffixes::both, 3, {V, V, T}},
    {opcode::jne, "jne", suffixes::both, 3, {V, V, T}},
    {opcode::jg, "jg", suffixes::both, 3, {V, V, T}},
    {opcode::jge, "jge", suffixes::both, 3, {V, V, T}},
    {opcode::jl, "jl", suffixes::both, 3, {V, V, T}},
    {opcode::jle, "jle", suffixes::both, 3, {V, V, T}},
    {opcode::jump, "jump", suffixes::integer, 1, {T, N, N}},
    {opcode::push, "push", suffixes::integer, 1, {A, N, N}},
    {opcode::call, "call", suffixes::integer, 1, {T, N, N}},
    {opcode::enter, "enter", suffixes::integer, 1, {VI, N, N}},
    {opcode::leave, "leave", suffixes::none, 0, {N, N, N}},
    {opcode::return_, "return", suffixes::none, 0, {N, N, N}},
    {opcode::incsp, "incsp", suffixes::integer, 1, {VI, N, N}},
    {opcode::read, "read", suffixes::both, 1, {R, N, N}},
    {opcode::write, "write", suffixes::both, 1, {V, N, N}},
    {opcode::exit, "exit", suffixes::none, 0, {N, N, N}},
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
