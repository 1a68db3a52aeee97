// The program's storage as data: for the main program and each subprogram,
// every entry of the listing that has storage, with what the listing says of
// it.  Gathered where each listing is printed, while the subprogram's local
// region is alive, and only when a caller asks for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class symtable;

struct stored_entry {
    std::string name;
    // "variable", "parameter", "result" (a function's own name) or
    // "temporary" (a name of the compiler's, $t0).
    std::string kind;
    bool real = false;
    bool isarray = false;
    int low = 0;
    int high = 0;
    // Absolute for the main program's entries, from the frame pointer for
    // a subprogram's.
    int offset = 0;
    // The cell holds the address of the value: a parameter, the result, an
    // element address.
    bool holds_address = false;
};

struct storage_scope {
    std::string name;  // empty for the main program
    bool function = false;
    std::vector<stored_entry> entries;
};

// Where the scopes go during a compile; null when nobody asked.
extern std::vector<storage_scope>* maprecord;

// Appends the scope being listed: the local region of subprogram `sub`, or
// with `sub` < 0 the main program's globals.
void record_scope(symtable& table, int sub);
