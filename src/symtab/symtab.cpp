#include "symtab/symtab.h"
#include "symtab/bytes.h"
#include "errors/errors.h"
#include "symtab/scope.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>


symtable symtab;
bool global = true;
bool addmode = false;

void reset_symbol_table() {
    symtab.clear();
    global = true;
    addmode = false;
}

type::type(const entry& e) : isarray(e.isarray), low(e.low), high(e.high), vartype(e.vartype) {}

namespace {
constexpr int not_indexed = -2;
const char* const internal_global_insertion = msg::global_insertion;
}  // namespace

symtable::symtable() { clear(); }

static_assert(sizeof(entry) == 48, "entries stay small");
static_assert(std::is_trivially_copyable_v<entry> && std::is_trivially_destructible_v<entry>,
              "entries own no memory");

symtable::~symtable() {
    for (entry* b : blocks) ::operator delete(b);
}

// Notes where the local region's names begin when the entry about to be
// added is the region's first; every insertion calls it before storing a name.
void symtable::note_local_start(bool global) {
    if (!global && entrycount == globalcount) local_names = names.where();
}

// Appends a variable entry named `name`.  The name is stored before the
// entry is appended, since `name` may be that of an entry of this table.
entry& symtable::append_named(std::string_view name, bool global) {
    note_local_start(global);
    const char* text = names.store(name);
    entry& e = append(global);
    e.name_text = text;
    e.name_size = static_cast<std::uint32_t>(name.size());
    e.kind = ek_variable;
    return e;
}

entry& symtable::append(bool global) {
    unsigned i = static_cast<unsigned>(entrycount);
    if ((i >> block_bits) == blocks.size()) {
        blocks.reserve(blocks.size() + 1);
        blocks.push_back(static_cast<entry*>(::operator new(block_bytes)));
    }
    entry& e = *new (&blocks[i >> block_bits][i & block_mask]) entry{};
    e.islocal = global ? 0 : 1;
    e.prev_same = not_indexed;
    ++entrycount;
    if (global) ++globalcount;
    return e;
}

int symtable::add_id(std::string_view name, bool global, bool addmode) {
    std::uint32_t h = hash_of(name);
    int s = find_slot(name, h);
    if (!addmode) {
        // Newest first: locals hide globals, a later entry hides an earlier one.
        for (int i = s < 0 ? -1 : slots[s].index; i >= 0; i = (*this)[i].prev_same) {
            entry_kind k = (*this)[i].kind;
            if (k != ek_number && k != ek_label) return i;
        }
        throw error(msg::undeclared_variable + std::string(name));
    }
    if (global && entrycount != globalcount) throw error(internal_global_insertion);
    // The current scope holds at most one visible entry of a name; the scan
    // keeps the lowest match, as a search from the bottom of the scope would.
    int start = global ? 0 : globalcount;
    int found = -1;
    for (int i = s < 0 ? -1 : slots[s].index; i >= start; i = (*this)[i].prev_same) {
        entry_kind k = (*this)[i].kind;
        if (k != ek_number && k != ek_label) found = i;
    }
    if (found >= 0) return found;
    append_named(name, global);
    int idx = entrycount - 1;
    index_insert(idx);
    return idx;
}

// Appends a number entry: there is no search, every constant is new.
int symtable::add_number(double value, variable_type vt, bool global) {
    if (global && entrycount != globalcount) throw error(internal_global_insertion);
    note_local_start(global);
    entry& e = append(global);
    e.kind = ek_number;
    e.value = value;
    e.vartype = vt;
    return entrycount - 1;
}

int symtable::add_integer(int value, bool global) { return add_number(value, vt_integer, global); }

int symtable::add_real(double value, bool global) { return add_number(value, vt_real, global); }

int symtable::add_generated(std::string_view name, bool global) {
    if (global && entrycount != globalcount) throw error(internal_global_insertion);
    append_named(name, global);
    return entrycount - 1;
}

int symtable::find_function_below(int index) {
    std::string_view name = (*this)[index].name();
    int s = find_slot(name, hash_of(name));
    for (int i = s < 0 ? -1 : slots[s].index; i >= 0; i = (*this)[i].prev_same)
        if (i < index && (*this)[i].kind == ek_function) return i;
    return -1;
}

const std::vector<type>& symtable::paramtypes(int index) {
    static const std::vector<type> none;
    int list = (*this)[index].params;
    return list < 0 ? none : paramlists[static_cast<std::size_t>(list)];
}

void symtable::add_paramtype(int index, const type& t) {
    entry& e = (*this)[index];
    if (e.params < 0) {
        e.params = static_cast<int>(paramlists.size());
        paramlists.emplace_back();
    }
    paramlists[static_cast<std::size_t>(e.params)].push_back(t);
}

void symtable::drop_to(int count) {
    for (int i = entrycount - 1; i >= count; --i) {
        entry& e = (*this)[i];
        if (e.prev_same != not_indexed) index_remove(i);
        if (e.params >= 0 && static_cast<std::size_t>(e.params) + 1 == paramlists.size()) paramlists.pop_back();
    }
    entrycount = count;
    if (globalcount > count) globalcount = count;
}

void symtable::resetlocal() {
    // With no local region the noted start is an old one, below global names.
    if (entrycount == globalcount) return;
    drop_to(globalcount);
    names.back_to(local_names);
}

void symtable::clear() {
    // The blocks and name chunks stay allocated, to be reused.
    entrycount = 0;
    globalcount = 0;
    slots.assign(64, slot{0, -1});
    used = 0;
    names.back_to({});
    paramlists.clear();
}

// ---- name arena ----

const char* symtable::name_arena::store(std::string_view s) {
    if (s.empty()) return "";
    if (chunks.empty() || s.size() > chunks[current].size - top) {
        // On to the next chunk; one too small for the name gets a larger one
        // inserted before it.
        std::size_t next = chunks.empty() ? 0 : current + 1;
        if (next == chunks.size() || chunks[next].size < s.size()) {
            std::size_t size = std::max(next == 0 ? first_size : later_size, s.size());
            chunk c{std::unique_ptr<char[]>(new char[size]), size};
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(next), std::move(c));
        }
        current = next;
        top = 0;
    }
    char* p = chunks[current].text.get() + top;
    copy_bytes(p, s.data(), s.size());
    top += s.size();
    return p;
}

// ---- look-up index ----

std::uint32_t symtable::hash_of(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The slot holding `name`, or -1.
int symtable::find_slot(std::string_view name, std::uint32_t h) {
    std::size_t mask = slots.size() - 1;
    for (std::size_t p = h & mask;; p = (p + 1) & mask) {
        const slot& sl = slots[p];
        if (sl.index < 0) return -1;
        if (sl.hash == h && (*this)[sl.index].name() == name) return static_cast<int>(p);
    }
}

void symtable::index_insert(int idx) {
    entry& e = (*this)[idx];
    std::uint32_t h = hash_of(e.name());
    int s = find_slot(e.name(), h);
    if (s >= 0) {
        e.prev_same = slots[s].index;
        slots[s].index = idx;
        return;
    }
    e.prev_same = -1;
    if (2 * (used + 1) > static_cast<int>(slots.size())) grow_index();
    std::size_t mask = slots.size() - 1;
    std::size_t p = h & mask;
    while (slots[p].index >= 0) p = (p + 1) & mask;
    slots[p] = slot{h, idx};
    ++used;
}

// Removes the newest entry of its name from the index.
void symtable::index_remove(int idx) {
    entry& e = (*this)[idx];
    int s = find_slot(e.name(), hash_of(e.name()));
    if (s < 0 || slots[s].index != idx) check_failed("indexed entry is the newest of its name");
    if (e.prev_same >= 0) {
        slots[s].index = e.prev_same;
        return;
    }
    // Backward-shift deletion keeps every probe sequence unbroken.
    std::size_t mask = slots.size() - 1;
    std::size_t hole = static_cast<std::size_t>(s);
    for (std::size_t p = (hole + 1) & mask; slots[p].index >= 0; p = (p + 1) & mask) {
        std::size_t home = slots[p].hash & mask;
        // Move p into the hole unless its home lies cyclically in (hole, p].
        bool stays = hole <= p ? (hole < home && home <= p) : (hole < home || home <= p);
        if (!stays) {
            slots[hole] = slots[p];
            hole = p;
        }
    }
    slots[hole] = slot{0, -1};
    --used;
}

void symtable::grow_index() {
    std::vector<slot> old = std::move(slots);
    slots.assign(old.size() * 2, slot{0, -1});
    std::size_t mask = slots.size() - 1;
    for (const slot& sl : old) {
        if (sl.index < 0) continue;
        std::size_t p = sl.hash & mask;
        while (slots[p].index >= 0) p = (p + 1) & mask;
        slots[p] = sl;
    }
}
