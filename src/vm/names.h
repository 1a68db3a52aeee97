// Names of the program's cells, for a trace of a program compiled from
// source: the compiler's map of its storage, and the frames active at each
// step, followed from the steps themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// One entry with storage: absolute for the main program's, from the frame
// pointer for a subprogram's.
struct named_cell {
    std::string name;
    bool real = false;
    bool isarray = false;
    int low = 0;
    int high = 0;
    int offset = 0;
};

// A subprogram's entries by its name, or the main program's with "".
struct named_scope {
    std::string name;
    std::vector<named_cell> cells;
};

struct program;
struct step_record;

// The scope of the subprogram `name` ("" for the main program), or null.
const named_scope* find_scope(const program& prog, const std::string& name);
// The name of the cell of `c` at `addr` when `c`'s storage starts at `base`:
// "sum", "a[3]"; empty when `addr` does not start one of its cells.
std::string cell_name(const named_cell& c, std::int64_t base, std::int64_t addr);

// Follows calls (a frame named by the call's target), enter (the frame's
// pointer) and return, and names an address by the innermost frame that
// holds it, then the globals: "sum", "a[3]", "$t1"; empty for none.
class cell_names {
public:
    explicit cell_names(const program& prog) : prog_(prog) {}
    void step(const step_record& s);
    std::string name(std::int64_t addr) const;
    // `wrote` with each "[ADDR]=" whose address has a name as "NAME=".
    std::string rename(std::string_view wrote) const;

private:
    struct call_frame {
        const named_scope* scope;
        std::int64_t fp;
        bool entered;
    };
    const program& prog_;
    std::vector<call_frame> frames_;
};

}  // namespace vm
