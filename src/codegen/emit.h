// Instruction and label lines.  Actions hand over a mnemonic and symbol table
// indices; this module alone decides the text of a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "debug/info.h"
#include "isa/isa.h"

// How an instruction takes an operand ("vm" for varmode, not the machine):
// vm_value its value, vm_address its address.
enum varmode { vm_address = 0, vm_value = 1 };

extern bool generatemem;     // lines go to `storage` instead of the output
extern std::string storage;  // buffered lines of a subprogram body, each ended by "\n"

// What a checked run must know of some instruction lines, recorded beside
// the line record: the line that takes an array's low bound off an index
// (the array's name and bounds), and the line that negates a value.
using debug::line_note;
// The record of the lines written to the output, in the order of the
// output: the source line of each (`linerecord_line` for an instruction, 0
// for a label line), and the notes.
struct line_record {
    std::vector<int> lines;
    std::vector<line_note> notes;
};
// Records every line written from now on (minipas itself records none).
void start_line_record();
// The record since start_line_record, which stops recording.
line_record take_line_record();
// Notes the next instruction line as the index of an element of the array
// entry `array`, or as a negation.  Nothing without a record.
void note_element_index(int array);
void note_negation();

// The line of the last token the parse engine shifted: the line an emitted
// instruction comes from (the lookahead's is often the next line).
extern int linerecord_line;

// Emits one instruction line; an operand index of -1 means none.  The line
// must be one the instruction set allows (a failed internal check if not).
void gencode(isa::opcode op, int a1 = -1, varmode m1 = vm_value, int a2 = -1,
             varmode m2 = vm_value, int a3 = -1, varmode m3 = vm_value);
// Emits the label line of the label entry at `index`.
void genlabel(int index);
// Writes a line (a subprogram's label line) straight to the output.
void write_line(std::string_view text);
// Writes the buffered lines to the output in order and empties the buffer.
void flush_storage();
// Hands every line written so far to the output stream.  Lines reach the
// stream in blocks; whatever ends a run calls this before the stream is
// flushed.
void flush_output();
// Drops the lines not yet handed to the output stream.
void discard_output();
// Puts the emitter back to its state at start: no line buffered, pending or
// recorded.
void reset_emitter();

// Appends the machine text of one operand to `text`; throws for an operand
// that cannot be rendered.
void addrfield(std::string& text, int index, varmode mode);
// Appends the comment text of one operand; nothing for index 0 or less.
void filltxtarg(std::string& text, int index, varmode mode);
// Pads `text` with spaces to `n` characters, or appends one space when it is
// already that long.
void padstring(std::string& text, std::size_t n);
// Appends the text of a number entry (no "#").
void numtext(std::string& text, int index);
