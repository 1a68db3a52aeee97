// Names of a program's cells as the program names them, "sum", "a[3]",
// "$t1": the storage map, and the frames active at a step, followed from
// the calls, enters and returns a run makes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "debug/info.h"

namespace debug {

// The scope of the subprogram `name` ("" for the main program), or null.
const storage_scope* find_scope(const std::vector<storage_scope>& scopes, std::string_view name);

// The name of the cell of `e` at `addr` when `e`'s storage starts at `base`:
// "sum", "a[3]"; empty when `addr` does not start one of its cells.
std::string cell_name(const stored_entry& e, std::int64_t base, std::int64_t addr);

// The storage map indexed for look-ups at every step and every line: each
// scope by name, and in each the entries by where their storage starts
// (a cell that holds an address takes 4 bytes, an array all its elements).
// Holds pointers into `scopes`, which must outlive it.
class storage_index {
public:
    explicit storage_index(const std::vector<storage_scope>& scopes);
    // The scope of the subprogram `name` ("" for the main program) as a
    // number for holding(), -1 for none.
    int find(std::string_view name) const;
    // The entry of scope `scope` (-1 for none) whose storage holds
    // `offset`, or null.
    const stored_entry* holding(int scope, std::int64_t offset) const;

private:
    struct extent {
        std::int64_t from, to;
        const stored_entry* entry;
    };
    std::map<std::string, int, std::less<>> by_name_;
    std::vector<std::vector<extent>> extents_;  // by scope, ascending
};

// The active calls, each named by its callee's scope (null for one the map
// does not know) and its frame pointer once its enter has run.
class call_frames {
public:
    explicit call_frames(const std::vector<storage_scope>& scopes) : index_(scopes), main_(index_.find("")) {}
    // A call instruction ran; `callee` names its target.
    void called(std::string_view callee);
    // An enter ran, leaving the frame pointer `fp`.
    void entered(std::int64_t fp);
    void returned();
    std::size_t depth() const { return frames_.size(); }
    // The name of `addr` in the innermost frame that holds it, then in the
    // globals; empty for none.
    std::string name(std::int64_t addr) const;

private:
    struct frame {
        int scope;  // as storage_index::find
        std::int64_t fp;
        bool entered;
    };
    storage_index index_;
    int main_;
    std::vector<frame> frames_;
};

// `wrote` with each "[ADDR]=" whose address `frames` names as "NAME=".
std::string rename(const call_frames& frames, std::string_view wrote);

// The frame pointer of each of `calls` active calls, outermost first, -1
// for one whose enter has not run, when a run is taken up between two
// steps.  `bp` is the frame pointer; `word(a)` reads the saved pointer at
// `a` (-1 outside memory).  Just after a call its frame is not made yet
// (`call_pending`: the next instruction is its target's enter); just before
// a return its frame is gone but its call is not, and its pointer is where
// leave popped it from, below `sp` (`return_pending`).
template <class Word>
std::vector<std::int64_t> frame_pointers(std::size_t calls, bool call_pending, bool return_pending,
                                         std::int64_t sp, std::int64_t bp, Word word) {
    std::vector<std::int64_t> fps(calls, -1);
    std::size_t made = calls;
    if (calls > 0 && call_pending) {
        made = calls - 1;
    } else if (calls > 0 && return_pending) {
        fps[calls - 1] = sp - 4;
        made = calls - 1;
    }
    for (std::size_t i = made; i-- > 0 && bp >= 0;) {
        fps[i] = bp;
        bp = word(bp);
    }
    return fps;
}

}  // namespace debug
