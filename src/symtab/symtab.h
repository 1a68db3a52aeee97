// The symbol table: one growing array of entries with a global region at the
// bottom and at most one local region (the subprogram being compiled) on top.
// Everything else refers to entries by index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"

enum entry_kind : unsigned char { ek_number = 0, ek_variable = 1, ek_procedure = 2, ek_function = 3, ek_label = 4 };
enum variable_type : unsigned char { vt_real = 0, vt_integer = 1 };

struct entry;

// The type of one formal parameter, as checked at calls.
struct type {
    bool isarray = false;
    int low = 0;
    int high = 0;
    variable_type vartype = vt_real;
    type() = default;
    explicit type(const entry& e);
};

// One entry: 48 bytes, no owned memory.  A table of a million-line program
// holds millions of them, and a fresh page costs more to touch than the work
// done on it, so the entry is kept small: the name lives in the table's name
// arena, a subprogram's parameter types in a side list.
struct entry {
    const char* name_text = nullptr;  // in the name arena; null for numbers
    std::uint32_t name_size = 0;
    int prev_same = -1;  // older entry with the same name in the look-up index, or -1
    double value = 0;
    int low = 0;
    int high = 0;
    int offset = 0;
    int params = -1;  // the subprogram's parameter list, or -1 for none
    entry_kind kind = ek_number;
    variable_type vartype = vt_real;
    bool isarray = false;
    std::uint8_t islocal = 0;
    std::uint8_t reference = 0;

    std::string_view name() const { return {name_text, name_size}; }
};

class symtable {
public:
    symtable();
    ~symtable();
    symtable(const symtable&) = delete;
    symtable& operator=(const symtable&) = delete;

    // Declares (addmode) or looks up a name; returns its index.
    int add_id(std::string_view name, bool global, bool addmode);
    // Appends a new integer number entry.
    int add_integer(int value, bool global);
    // Appends a new real number entry.
    int add_real(double value, bool global);
    // Appends a generated entry (label or temporary) whose name can never be
    // written in the source or already stand in the table: no search needed.
    int add_generated(std::string_view name, bool global);

    // The newest function entry below `index` named like it, or -1.
    int find_function_below(int index);

    // The parameter types recorded for the subprogram at `index` (empty for none).
    const std::vector<type>& paramtypes(int index);
    // Records the type of the subprogram's next parameter.
    void add_paramtype(int index, const type& t);

    entry& operator[](unsigned int i) {
        if (!(i < static_cast<unsigned>(entrycount))) check_failed("i<entries.size()");
        return blocks[i >> block_bits][i & block_mask];
    }

    // Drops the local region.
    void resetlocal();
    // Empties the table.
    void clear();
    // Prints the listing titled `title` on the console stream.
    void dump(const std::string& title);

    int entrycount = 0;
    int globalcount = 0;

private:
    // Entries live in fixed-size blocks, so appending never moves an entry and
    // growth never copies the table.  A block's pages are touched only as
    // entries fill it.
    static constexpr unsigned block_bits = 15;
    static constexpr unsigned block_size = 1u << block_bits;
    static constexpr unsigned block_mask = block_size - 1;
    static constexpr std::size_t block_bytes = block_size * sizeof(entry);
    std::vector<entry*> blocks;

    // Names, copied in once each and never moved, so an entry keeps a plain
    // pointer.  Chunks are reused after the local region is dropped.  The
    // first is small.
    struct name_arena {
        struct chunk {
            std::unique_ptr<char[]> text;
            std::size_t size;
        };
        struct mark { std::size_t chunk; std::size_t top; };
        static constexpr std::size_t first_size = std::size_t{1} << 16;
        static constexpr std::size_t later_size = std::size_t{1} << 20;
        std::vector<chunk> chunks;
        std::size_t current = 0;  // chunk being filled
        std::size_t top = 0;      // characters used in it
        const char* store(std::string_view s);
        mark where() const { return {current, top}; }
        void back_to(mark m) { current = m.chunk; top = m.top; }
    };
    name_arena names;
    name_arena::mark local_names{};  // the arena where the local region began

    std::vector<std::vector<type>> paramlists;

    void note_local_start(bool global);
    entry& append(bool global);
    entry& append_named(std::string_view name, bool global);
    int add_number(double value, variable_type vt, bool global);
    void drop_to(int count);

    // Look-up index: open-addressed hash from name to the newest indexed entry
    // of that name; older ones are chained through entry::prev_same.  It gives
    // exactly the results of a scan from the newest entry down.
    struct slot { std::uint32_t hash; int index; };
    std::vector<slot> slots;
    int used = 0;
    static std::uint32_t hash_of(std::string_view s);
    int find_slot(std::string_view name, std::uint32_t h);
    void index_insert(int idx);
    void index_remove(int idx);
    void grow_index();
};

extern symtable symtab;
// Empties the table, and new names go to the global region and are looked
// up (symtab/scope.h).
void reset_symbol_table();
