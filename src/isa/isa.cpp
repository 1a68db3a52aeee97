#include "isa/isa.h"

namespace isa {

namespace {

constexpr role V{use::value, datum::suffix}, A{use::address, datum::integer}, R{use::result, datum::suffix},
    T{use::target, datum::integer}, VI{use::value, datum::integer}, VR{use::value, datum::real},
    RI{use::result, datum::integer}, RR{use::result, datum::real}, N{use::value, datum::integer};

constexpr instruction table[] = {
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

}  // namespace

std::span<const instruction> instructions() { return table; }

const instruction* find(std::string_view name) {
    for (const instruction& in : table)
        if (in.mnemonic == name) return &in;
    return nullptr;
}

bool takes_suffix(const instruction& in, char suffix) {
    switch (in.takes) {
    case suffixes::none: return suffix == 0;
    case suffixes::integer: return suffix == 'i';
    case suffixes::real: return suffix == 'r';
    case suffixes::both: return suffix == 'i' || suffix == 'r';
    }
    return false;
}

}  // namespace isa
