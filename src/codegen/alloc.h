// Fresh labels and temporaries, and storage from the one allocation cursor.
#pragma once

#include "symtab/symtab.h"

extern int labsuffix;    // number of the next label
extern int tempsuffix;   // number of the next temporary
extern int minaddr;      // allocation cursor: next global address, or lowest local offset
extern int lastminaddr;  // the global cursor, kept while subprograms are compiled

// Makes a new label entry "labN" in the current scope; returns its index.
int newlabel();
// Makes a new temporary "$tN" of type vt with storage; returns its index.
int tempvar(variable_type vt);
// Gives the entry at `index` storage at the cursor and moves the cursor.
void calcoffset(int index);
// Bytes of storage an entry with these fields takes, as a 32-bit int.
int storage_size(bool isarray, int low, int high, variable_type vt);

// The cursor moved to `v`; "Storage too large" when that leaves the range
// whose negation is still an int (a frame size is the negated cursor).
int checked_cursor(long long v);

// 32-bit two's complement wrap of a wider result (sizes and offsets are ints).
inline int wrap32(long long v) { return static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(v))); }
