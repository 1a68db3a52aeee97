// Fresh labels and temporaries, and storage from the one allocation cursor.
#pragma once

#include <string_view>

#include "symtab/symtab.h"

extern int labsuffix;    // number of the next label
extern int tempsuffix;   // number of the next temporary
// The allocation cursor, a lowest address only among locals: the next
// global address, the next parameter offset (8 upward) while a head is read,
// or the lowest local offset (0 downward).  It and its saved global value
// move only through the functions below.
extern int minaddr;
extern int lastminaddr;  // the global cursor, kept while subprograms are compiled

// No label or temporary made yet, and the cursor at address 0.
void reset_allocation();
// Globals from address 0.
void start_globals();
// Keeps the global cursor while subprograms are compiled, and puts it back
// before the main body, whose temporaries follow the globals.
void save_global_cursor();
void restore_global_cursor();
// A subprogram's parameters from offset 8, then its locals from 0 down.
void start_parameters();
void start_locals();
// Gives a parameter (or the result slot) the next 4-byte slot.
void give_parameter_slot(int index);
// Bytes below BP that the subprogram's locals and temporaries take.
int frame_size();

// Makes a new label entry "labN" in the current scope; returns its index.
int newlabel();
// Makes a new temporary "$tN" of type vt with storage; returns its index.
int tempvar(variable_type vt);
// Whether `name` is spelt as newlabel spells a label: "lab" and digits.
bool is_label_name(std::string_view name);
// Whether the entry is a temporary: "$" never starts a source name.
bool is_temporary(int index);
// Gives the entry at `index` storage at the cursor and moves the cursor.
void calcoffset(int index);
// Bytes of storage an entry with these fields takes, as a 32-bit int.
int storage_size(bool isarray, int low, int high, variable_type vt);

// The cursor moved to `v`; "Storage too large" when that leaves the range
// whose negation is still an int (a frame size is the negated cursor).
int checked_cursor(long long v);

// 32-bit two's complement wrap of a wider result (sizes and offsets are ints).
inline int wrap32(long long v) { return static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(v))); }
