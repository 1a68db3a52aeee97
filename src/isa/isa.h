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

// The whole set, in opcode order.
std::span<const instruction> instructions();
inline const instruction& info(opcode op) { return instructions()[static_cast<std::size_t>(op)]; }

// The instruction whose mnemonic (without suffix) is `name`, or null.
const instruction* find(std::string_view name);

// Whether the instruction is written with the suffix 'i', 'r', or 0 for none.
bool takes_suffix(const instruction& in, char suffix);

// Whether an operand of `r` read or written with suffix `suffix` is real.
inline bool is_real(role r, char suffix) {
    return r.type == datum::real || (r.type == datum::suffix && suffix == 'r');
}

// How an operand is written: "#" and a number or BP address, "#" and a
// name, a plain address, or "*" and an address.
enum class form : std::uint8_t { immediate, name, direct, indirect };

// Whether an operand written in `f` may stand where `r` is wanted.
inline bool allows(role r, form f) {
    switch (r.what) {
    case use::value:
    case use::address: return f != form::name;
    case use::result: return f == form::direct || f == form::indirect;
    case use::target: return f == form::name;
    }
    return false;
}

}  // namespace isa
