// The symbol table: one growing array of entries with a global region at the
// bottom and at most one local region (the subprogram being compiled) on top.
// Everything else refers to entries by index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every compile error: a fixed message, reported once by the driver.
class error {
public:
    explicit error(const std::string& message) : message(message) {}
    std::string message;
};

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

struct entry {
    std::string name;
    double value = 0;
    bool isarray = false;
    int low = 0;
    int high = 0;
    std::vector<type> paramtypes;
    int islocal = 0;
    variable_type vartype = vt_real;
    int reference = 0;
    entry_kind kind = ek_number;
    int offset = 0;
    int prev_same = -1;  // older entry with the same name in the look-up index, or -1
};

// Checked entry access; stays active in release builds.
[[noreturn]] void symtab_check_failed(const char* condition);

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

    entry& operator[](unsigned int i) {
        if (!(i < static_cast<unsigned>(entrycount))) symtab_check_failed("i<entries.size()");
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
    // growth never copies the table.  An entry is constructed when first
    // appended, so the memory of a block is touched only as it fills.
    static constexpr unsigned block_bits = 15;
    static constexpr unsigned block_size = 1u << block_bits;
    static constexpr unsigned block_mask = block_size - 1;
    std::vector<entry*> blocks;
    int constructed = 0;  // entries 0 .. constructed-1 have been constructed
    static constexpr std::size_t block_bytes = block_size * sizeof(entry);
    static entry* allocate_block(bool populate);

    entry& append(bool global);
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
