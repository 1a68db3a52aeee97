#include "symtab/symtab.h"
#include "symtab/bytes.h"
#include "symtab/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

symtable symtab;

type::type(const entry& e) : isarray(e.isarray), low(e.low), high(e.high), vartype(e.vartype) {}

void symtab_check_failed(const char* condition) {
    std::fprintf(stderr, "minipas: internal check failed: %s\n", condition);
    std::abort();
}

namespace {
constexpr int not_indexed = -2;
const char* const internal_global_insertion = msg::global_insertion;
}  // namespace

symtable::symtable() { clear(); }

static_assert(sizeof(entry) == 48, "entries stay small");
static_assert(std::is_trivially_copyable_v<entry> && std::is_trivially_destructible_v<entry>,
              "entries own no memory");

symtable::~symtable() {
    for (entry* b : blocks) munmap(b, block_bytes);
}

// ---- fresh memory ----

// Anonymous memory, or null; `populate` maps all its pages at once, which
// costs one system call instead of a page fault per page.
void* symtable::try_map_memory(std::size_t bytes, bool populate) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0),
                   -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* symtable::map_memory(std::size_t bytes, bool populate) {
    void* p = try_map_memory(bytes, populate);
    if (!p) throw std::bad_alloc();
    return p;
}

void symtable::prepared_region::request(std::size_t n, offload_fn offload) {
    bytes = n;
    memory = nullptr;
    touched = 0;
    ready.store(false, std::memory_order_relaxed);
    pending = true;
    offload(step, this);
}

void* symtable::prepared_region::take() {
    if (!pending) return nullptr;
    while (!ready.load(std::memory_order_acquire)) std::this_thread::yield();
    void* m = memory;
    memory = nullptr;
    pending = false;
    return m;
}

// One step: map the region, then touch a few pages, so the writes that share
// the thread are not held up.  Without memory the compiling thread maps the
// region itself, and meets the failure there.
bool symtable::prepared_region::step(void* self) {
    prepared_region& r = *static_cast<prepared_region*>(self);
    bool done = r.abandon.load(std::memory_order_relaxed);
    if (!done && !r.memory) {
        r.memory = try_map_memory(r.bytes, true);
        done = !r.memory;
    } else if (!done) {
        constexpr std::size_t step_bytes = std::size_t{1} << 16;
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        volatile char* p = static_cast<char*>(r.memory);
        for (std::size_t at = r.touched; at < r.touched + step_bytes && at < r.bytes; at += page) p[at] = 0;
        r.touched += step_bytes;
        done = r.touched >= r.bytes;
    }
    if (done) r.ready.store(true, std::memory_order_release);
    return !done;
}

symtable::prepared_region::~prepared_region() {
    if (void* m = take()) munmap(m, bytes);
}

void symtable::stop_offloading() {
    offload = nullptr;
    for (prepared_region& r : spare_blocks) r.abandon.store(true, std::memory_order_relaxed);
    names.spare.abandon.store(true, std::memory_order_relaxed);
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
    const char* text = names.store(name, offload);
    entry& e = append(global);
    e.name_text = text;
    e.name_size = static_cast<std::uint32_t>(name.size());
    e.kind = ek_variable;
    return e;
}

// The block for the entries after the last block: the first one's pages are
// touched only as entries fill it, so a small program touches little; later
// ones come ready-made when they could be.  Two are made ready ahead, taken
// in turn: the helper's writes come first, and with one block of slack the
// compiler sometimes waited for it.
entry* symtable::next_block() {
    prepared_region& spare = spare_blocks[next_spare];
    void* m = spare.take();
    if (m) {
        if (offload) spare.request(block_bytes, offload);
        next_spare ^= 1;
    }
    return static_cast<entry*>(m ? m : map_memory(block_bytes, !blocks.empty()));
}

entry& symtable::append(bool global) {
    unsigned i = static_cast<unsigned>(entrycount);
    if ((i >> block_bits) == blocks.size()) {
        blocks.push_back(next_block());
    } else if (i == block_size + block_size / 2 && offload && blocks.size() == 2 && !spare_blocks[0].pending) {
        // Halfway through the second block: a table that stays smaller is
        // not worth the helper's work, and one this large is likely to grow.
        spare_blocks[0].request(block_bytes, offload);
        spare_blocks[1].request(block_bytes, offload);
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

const char* symtable::name_arena::store(std::string_view s, offload_fn offload) {
    static const char no_name[name_slack] = {};
    if (s.empty()) return no_name;
    if (chunks.empty() || s.size() > chunks[current].size - top) {
        // On to the next chunk; one too small for the name gets a larger one
        // inserted before it.
        std::size_t next = chunks.empty() ? 0 : current + 1;
        if (next == chunks.size() || chunks[next].size < s.size()) {
            chunks.reserve(chunks.size() + 1);
            chunk c{nullptr, 0, false};
            // Every chunk keeps name_slack bytes, all of them set, past the
            // room for names.
            if (next == 0 && s.size() <= first_size) {
                c = {new char[first_size + name_slack](), first_size, false};
            } else if (s.size() > mapped_size - name_slack) {
                c = {new char[s.size() + name_slack](), s.size(), false};
            } else {
                void* m = spare.take();
                bool more = std::any_of(chunks.begin(), chunks.end(), [](const chunk& k) { return k.mapped; });
                c = {static_cast<char*>(m ? m : map_memory(mapped_size, true)), mapped_size - name_slack, true};
                // From the second mapped chunk on, names keep coming: the
                // chunk after is made ready meanwhile.
                if (offload && more) spare.request(mapped_size, offload);
            }
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(next), c);
        }
        current = next;
        top = 0;
    }
    char* p = chunks[current].text + top;
    copy_bytes(p, s.data(), s.size());
    top += s.size();
    return p;
}

symtable::name_arena::~name_arena() {
    for (const chunk& c : chunks) {
        if (c.mapped) munmap(c.text, c.size + name_slack);
        else delete[] c.text;
    }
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
    if (s < 0 || slots[s].index != idx) symtab_check_failed("indexed entry is the newest of its name");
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
