#include "codegen/emit.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

#include "isa/isa.h"
#include "codegen/guards.h"
#include "main/streams.h"
#include "symtab/bytes.h"
#include "errors/errors.h"
#include "symtab/numfmt.h"
#include "symtab/symtab.h"

bool generatemem = false;
std::string storage;
int linerecord_line = 0;

namespace {

// Whether the lines are being recorded, and the record so far.
bool recording = false;
line_record record;

// Text is built by pointer into a buffer made large enough beforehand: a
// piece is at most its name, or 32 characters of number or address.
// Appending piece by piece to a string would add 16% to the in-memory
// compile of a 100k-line program.
constexpr std::size_t piece_room = 40;
constexpr std::size_t comment_column = 49;

struct writer {
    char* p;
    void put(char c) { *p++ = c; }
    void put(std::string_view s) {
        copy_bytes(p, s.data(), s.size());
        p += s.size();
    }
    void put_int(int v) { p = std::to_chars(p, p + 12, v).ptr; }
    // Spaces on to column n of the line at `start`; one space when the text
    // has reached it.
    void skip(char* start, std::size_t n) {
        if (p >= start + n) *p++ = ' ';
        while (p < start + n) *p++ = ' ';
    }
};

void put_number(writer& w, const entry& e) {
    if (e.vartype == vt_integer) {
        w.put_int(trunc_to_int(e.value));
    } else {
        // As many digits as it takes to keep the literal's exact value, or
        // the listing's six.  The search writes longer texts on its way, so
        // it works aside.
        char text[32];
        w.put(std::string_view(text, guard.exact_real_constants ? format_gexact(e.value, text) : format_g6(e.value, text)));
    }
}

// A local's address: "BP", a "+" unless the offset is negative, the offset.
void put_location(writer& w, const entry& e) {
    if (e.islocal) {
        w.put("BP");
        if (e.offset >= 0) w.put('+');
    }
    w.put_int(e.offset);
}

// Writes one operand's machine text and says in which form it wrote it.
isa::form put_addrfield(writer& w, const entry& e, varmode mode) {
    switch (e.kind) {
    case ek_label:
        w.put('#');
        w.put(e.name());
        return isa::form::name;
    case ek_number:
        if (mode == vm_address) throw error(msg::address_of_constant);
        w.put('#');
        put_number(w, e);
        return isa::form::immediate;
    case ek_procedure:
    case ek_function:
        if (mode == vm_value) throw error(msg::value_of_subprogram);
        w.put('#');
        w.put(e.name());
        return isa::form::name;
    case ek_variable:
        break;
    }
    if (guard.refuse_array_value && e.isarray && mode == vm_value) throw error(msg::array_as_value);
    isa::form f;
    if (mode == vm_value) {
        f = e.reference ? isa::form::indirect : isa::form::direct;
        if (e.reference) w.put('*');
    } else {
        f = e.reference ? isa::form::direct : isa::form::immediate;
        if (!e.reference) w.put('#');
    }
    put_location(w, e);
    return f;
}

// The comment text of one operand.
void put_txtarg(writer& w, const entry& e, varmode mode) {
    if (mode == vm_address) w.put('&');
    if (e.kind == ek_number) put_number(w, e);
    else w.put(e.name());
}

// Room for what an operand can add to a line, in both of its fields.
std::size_t room_for(const entry& e) { return 2 * (e.name_size + piece_room); }

// Runs `write` on a writer placed at the end of `text`, which first grows by `room`.
template <class Write>
void append_with(std::string& text, std::size_t room, Write write) {
    std::size_t used = text.size();
    text.resize(used + room);
    writer w{text.data() + used};
    write(w);
    text.resize(static_cast<std::size_t>(w.p - text.data()));
}

// The record of the lines in `storage`, appended to the record with them.
std::vector<int> storage_lines;

// The notes of the lines in `storage`, numbered from its first line until
// the body goes out.
std::vector<line_note> storage_notes;
// The note for the next instruction line, if one is waiting.
line_note next_note;
bool note_waiting = false;

// Records the source line of the line just emitted, and its note.
void record_line(int line) {
    if (generatemem) storage_lines.push_back(line);
    else record.lines.push_back(line);
    if (!note_waiting) return;
    note_waiting = false;
    next_note.line = static_cast<int>(generatemem ? storage_lines.size() : record.lines.size());
    (generatemem ? storage_notes : record.notes).push_back(std::move(next_note));
}

// Reused for every line, so building a line allocates nothing once warm.
std::string line;

// Lines on their way to the output stream, handed over in blocks: far fewer
// system calls than the stream's own buffer makes, 7% of the compile of a
// 100k-line program to files.  A block of 256 KiB is 5% faster than one of
// 64 KiB on a 1M-line program; a larger one gains nothing.
constexpr std::size_t pending_block = std::size_t{1} << 18;
std::string pending;

void output(std::string_view text) {
    pending.append(text);
    if (pending.size() >= pending_block) flush_output();
}

// Room for a line of at most `need` characters.  Nothing is sent on before
// `end_line`, so a line given up leaves nothing behind.
char* begin_line(std::size_t need) {
    if (line.size() < need) line.resize(need);
    return line.data();
}

// Sends on the line built at `start`, up to `end`.
void end_line(const char* start, const char* end) {
    std::string_view text(start, static_cast<std::size_t>(end - start));
    if (generatemem) storage.append(text);
    else output(text);
}

}  // namespace

void padstring(std::string& text, std::size_t n) {
    if (text.size() < n) text.append(n - text.size(), ' ');
    else text += ' ';
}

void numtext(std::string& text, int index) {
    append_with(text, piece_room, [&](writer& w) { put_number(w, symtab[index]); });
}

void addrfield(std::string& text, int index, varmode mode) {
    const entry& e = symtab[index];
    append_with(text, room_for(e), [&](writer& w) { put_addrfield(w, e, mode); });
}

void filltxtarg(std::string& text, int index, varmode mode) {
    if (index <= 0) return;
    const entry& e = symtab[index];
    append_with(text, room_for(e), [&](writer& w) { put_txtarg(w, e, mode); });
}

namespace {

// The line asked for must be one the machine takes: each operand's form,
// mode and type as the instruction set's roles say.  Anything else is a
// fault of the actions, never of the program.  The roles are turned once
// into a mask per operand of the (form, mode, real) triples each accepts,
// so a line is checked with a shift per operand.
constexpr unsigned key(isa::form f, varmode m, bool real) {
    return static_cast<unsigned>(f) * 4 + static_cast<unsigned>(m) * 2 + (real ? 1 : 0);
}

constexpr std::uint16_t accepted(isa::role r, char suffix) {
    std::uint16_t mask = 0;
    for (isa::form f : {isa::form::immediate, isa::form::name, isa::form::direct, isa::form::indirect}) {
        for (varmode m : {vm_address, vm_value}) {
            for (bool real : {false, true}) {
                if (!isa::allows(r, f) || (r.what == isa::use::address && m != vm_address)) continue;
                // A variable's datum has the type the instruction reads or
                // writes, an address being an integer.  A constant prints in
                // its own type and the machine reads it in the instruction's;
                // a name has no type.
                bool typed = f != isa::form::name && !(f == isa::form::immediate && m == vm_value);
                if (typed && real != isa::is_real(r, suffix)) continue;
                mask = static_cast<std::uint16_t>(mask | 1u << key(f, m, real));
            }
        }
    }
    return mask;
}

struct operand_masks {
    std::uint16_t i[3], r[3];
};

constexpr auto masks = [] {
    std::array<operand_masks, std::size(isa::detail::table)> t{};
    for (const isa::instruction& in : isa::detail::table) {
        auto& m = t[static_cast<std::size_t>(in.code)];
        for (std::size_t k = 0; k < 3; ++k) {
            m.i[k] = accepted(in.roles[k], 'i');
            m.r[k] = accepted(in.roles[k], 'r');
        }
    }
    return t;
}();

inline void check_operand(std::uint16_t mask, isa::form f, const entry& e, varmode m) {
    if (guard.lines_fit_machine && !(mask >> key(f, m, m == vm_value && e.vartype == vt_real) & 1u))
        check_failed("an operand fits its role and type");
}

}  // namespace

void gencode(isa::opcode code, int a1, varmode m1, int a2, varmode m2, int a3, varmode m3) {
    const isa::instruction& in = isa::info(code);
    std::string_view op = in.mnemonic;
    // Each operand's entry is looked up once, for both of its fields.
    const entry* e1 = a1 >= 0 ? &symtab[a1] : nullptr;
    const entry* e2 = a2 >= 0 ? &symtab[a2] : nullptr;
    const entry* e3 = a3 >= 0 ? &symtab[a3] : nullptr;
    std::size_t need = 2 * op.size() + 80 + (e1 ? room_for(*e1) : 0) + (e2 ? room_for(*e2) : 0) +
                       (e3 ? room_for(*e3) : 0);
    char* start = begin_line(need);
    writer w{start};
    w.skip(start, 8);
    w.put(op);
    char suffix = 0;
    if (e1) {
        suffix = (e1->vartype == vt_integer || m1 == vm_address) ? 'i' : 'r';
        w.put('.');
        w.put(suffix);
        w.skip(start, 16);
        // Every operand is rendered before anything is sent on, so one that
        // cannot be leaves no partial line behind.
        const std::uint16_t* mask = suffix == 'i' ? masks[static_cast<std::size_t>(code)].i
                                                  : masks[static_cast<std::size_t>(code)].r;
        check_operand(mask[0], put_addrfield(w, *e1, m1), *e1, m1);
        if (e2) {
            w.put(',');
            check_operand(mask[1], put_addrfield(w, *e2, m2), *e2, m2);
        }
        if (e3) {
            w.put(',');
            check_operand(mask[2], put_addrfield(w, *e3, m3), *e3, m3);
        }
    }
    if (guard.lines_fit_machine && !isa::takes_suffix(in, suffix)) check_failed("the instruction takes its type suffix");
    if ((e1 != nullptr) + (e2 != nullptr) + (e3 != nullptr) != in.count || (e3 && !e2) || (e2 && !e1))
        check_failed("the instruction's operand count");
    w.skip(start, 40);
    w.put(';');
    w.put(op);
    if (suffix) {
        w.put('.');
        w.put(suffix);
    }
    w.skip(start, comment_column);
    if (a1 > 0) put_txtarg(w, *e1, m1);
    if (a2 > 0) {
        w.put(',');
        put_txtarg(w, *e2, m2);
    }
    if (a3 > 0) {
        w.put(',');
        put_txtarg(w, *e3, m3);
    }
    w.put('\n');
    end_line(start, w.p);
    if (recording) record_line(linerecord_line);
}

void note_element_index(int array) {
    if (!recording) return;
    const entry& e = symtab[array];
    next_note = line_note{0, false, std::string(e.name()), e.low, e.high};
    note_waiting = true;
}

void note_negation() {
    if (!recording) return;
    next_note = line_note{0, true, {}, 0, 0};
    note_waiting = true;
}

void genlabel(int index) {
    std::string_view name = symtab[index].name();
    char* start = begin_line(name.size() + 2);
    writer w{start};
    w.put(name);
    w.put(":\n");
    end_line(start, w.p);
    if (recording) record_line(0);
}

void write_line(std::string_view text) {
    output(text);
    output("\n");
    if (recording) record.lines.push_back(0);
}

void flush_storage() {
    // What is pending goes first; the body then goes to the stream as it is.
    flush_output();
    compiler_output_stream->write(storage.data(), static_cast<std::streamsize>(storage.size()));
    storage.clear();
    if (recording) {
        // The body's lines are numbered on from the lines before it.
        int before = static_cast<int>(record.lines.size());
        record.lines.insert(record.lines.end(), storage_lines.begin(), storage_lines.end());
        for (line_note& n : storage_notes) {
            n.line += before;
            record.notes.push_back(std::move(n));
        }
    }
    storage_lines.clear();
    storage_notes.clear();
}

void discard_output() {
    pending.clear();
    storage_lines.clear();
    storage_notes.clear();
    note_waiting = false;
}

void reset_emitter() {
    generatemem = false;
    storage.clear();
    discard_output();
    recording = false;
    record = line_record{};
}

void start_line_record() { recording = true; }

line_record take_line_record() {
    recording = false;
    return std::exchange(record, line_record{});
}

void flush_output() {
    compiler_output_stream->write(pending.data(), static_cast<std::streamsize>(pending.size()));
    pending.clear();
}
