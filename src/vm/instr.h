// The decoded program: what the loader makes of the assembly text once, and
// all the interpreter ever looks at.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "debug/info.h"

namespace vm {

// One opcode per mnemonic and type suffix, so the interpreter never looks at
// a suffix at run time.
enum class opcode : std::uint8_t {
    mov_i, mov_r,
    add_i, add_r, sub_i, sub_r, mul_i, mul_r, div_i, div_r, mod_i, mod_r,
    and_i, and_r, or_i, or_r,
    inttoreal, realtoint,
    je_i, je_r, jne_i, jne_r, jg_i, jg_r, jge_i, jge_r, jl_i, jl_r, jle_i, jle_r,
    jump, push, call, enter, leave, ret, incsp,
    read_i, read_r, write_i, write_r,
    exit,
    past_end,  // sentinel after the last instruction
    // Put in place of "sub.i" for a checked run (see checks.h), never read
    // from a file: the one that takes an array's low bound off an index, and
    // the one that negates.  Unchecked, each is a "sub.i".
    index_i, negate_i,
};

// Where an operand's datum lives.  The "indirect" modes hold a 4-byte
// address at the location first.
enum class operand_mode : std::uint8_t {
    none,
    imm,      // #n: the number itself (ival or rval)
    imm_bp,   // #BP+n: the integer BP+n
    abs,      // n
    bp,       // BP+n
    ind_abs,  // *n
    ind_bp,   // *BP+n
    label,    // #name: ival is the target instruction index
};

struct operand {
    operand_mode mode = operand_mode::none;
    std::int32_t ival = 0;  // displacement, integer immediate or target
    double rval = 0;        // real immediate
};

struct instruction {
    opcode op = opcode::exit;
    operand a, b, c;
    std::int32_t line = 0;    // line in the assembly file, for errors and traces
    std::int32_t source = 0;  // line of the program's source, 0 when not known
};

struct program {
    // Ends with one past_end sentinel, so running off the end needs no check.
    std::vector<instruction> code;
    // Machine text of each instruction (comment dropped) and its readable
    // comment, blanks folded, for traces.
    std::vector<std::string> text;
    std::vector<std::string> comment;
    // Name of the label each call instruction targets, by instruction index,
    // so an error can name the subprograms it stopped in.
    std::unordered_map<std::int32_t, std::string> callee;
    // Compiled from source here: errors and traces name source lines, and
    // each subprogram's kind is known by name.  The assembly alone does not
    // tell a function from a procedure.
    bool from_source = false;
    std::unordered_map<std::string, debug::subprogram_kind> kind;
    // Compiled from source: the storage of each scope, so a trace names cells.
    std::vector<debug::storage_scope> scopes;
    // Made ready for a checked run (see checks.h).  By instruction index:
    // the array an index_i indexes (-1 for other instructions), and whether
    // a call calls a function.
    bool checked = false;
    struct array_bounds {
        std::string name;
        std::int32_t low = 0;
        std::int32_t high = 0;
    };
    std::vector<array_bounds> arrays;
    std::vector<std::int32_t> indexes;
    std::vector<std::uint8_t> function_calls;
};

}  // namespace vm
