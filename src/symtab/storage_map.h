// The program's storage as data: for the main program and each subprogram,
// every entry of the listing that has storage, with what the listing says of
// it.  Gathered where each listing is printed, while the subprogram's local
// region is alive, and only when a caller asks for it.
#pragma once

#include <vector>

#include "debug/info.h"

class symtable;

using debug::stored_entry;
using debug::storage_scope;

// Where the scopes go during a compile; null when nobody asked.
extern std::vector<storage_scope>* maprecord;

// Appends the scope being listed: the local region of subprogram `sub`, or
// with `sub` < 0 the main program's globals.
void record_scope(symtable& table, int sub);
