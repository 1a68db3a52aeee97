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

// Records the scopes listed from now on; nothing is recorded unless asked.
void start_storage_map();
// The scopes recorded since start_storage_map, which stops recording.
std::vector<storage_scope> take_storage_map();
// Forgets the scopes recorded and stops recording.
void reset_storage_map();

// Appends the scope being listed, when recording: the local region of
// subprogram `sub`, or with `sub` < 0 the main program's globals.
void record_scope(symtable& table, int sub);
