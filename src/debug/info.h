// What a compile tells of its program beyond the assembly, for a run that
// names source lines and cells: the one record the compiler fills and the
// machine, its traces and the playground read.  Depends on neither.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace debug {

enum class subprogram_kind { procedure, function };

// "procedure", "function".
std::string_view kind_text(subprogram_kind k);

// An instruction line a checked run looks at: the one that takes an
// array's low bound off an index (the array's name and bounds), or the one
// that negates a value.
struct line_note {
    int line = 0;  // in the assembly, from 1
    bool negation = false;
    std::string array;
    int low = 0;
    int high = 0;
};

// What an entry with storage is to the program.
enum class cell_kind {
    variable,
    parameter,
    result,     // a function's own name
    temporary,  // a name of the compiler's, $t0
};

// "variable", "parameter", "result", "temporary".
std::string_view kind_text(cell_kind k);

// One entry of a listing that has storage.
struct stored_entry {
    std::string name;
    cell_kind kind = cell_kind::variable;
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

// The bytes each cell of `e` takes (4 for one that holds an address) and
// how many cells it has: an array passed by address has one.
inline std::int64_t cell_bytes(const stored_entry& e) { return e.holds_address ? 4 : e.real ? 8 : 4; }
inline std::int64_t cell_count(const stored_entry& e) {
    return e.isarray && !e.holds_address ? std::int64_t{e.high} - e.low + 1 : 1;
}

// A subprogram's entries by its name, or the main program's with "" (its
// kind procedure: it has no result).
struct storage_scope {
    std::string name;
    subprogram_kind kind = subprogram_kind::procedure;
    std::vector<stored_entry> entries;
};

struct info {
    // The source line of each assembly line: lines[i] for line i+1, 0 for
    // a line that has none.
    std::vector<int> lines;
    // The lines a checked run looks at, in the order of the assembly.
    std::vector<line_note> notes;
    // The storage of each subprogram, then of the main program, in the
    // order of their listings; may be empty.
    std::vector<storage_scope> scopes;
    // Every subprogram declared (not read, write), by name.
    std::unordered_map<std::string, subprogram_kind> kinds;
};

}  // namespace debug
