// The symbol table listing, printed after every subprogram and the main program.
#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "main/streams.h"
#include "symtab/bytes.h"
#include "symtab/numfmt.h"
#include "symtab/symtab.h"

namespace {

// Writes by pointer into room made beforehand: a line is at most its name
// and 128 characters.
struct line_writer {
    char* p;
    void put(std::string_view s) {
        copy_bytes(p, s.data(), s.size());
        p += s.size();
    }
    void put(char c) { *p++ = c; }
    // The longest 64-bit integer takes 20 characters, so 24 are enough and the error code need not
    // be looked at.
    template <class Int>
    void put_int(Int v) { p = std::to_chars(p, p + 24, v).ptr; }
};

void put_type(line_writer& w, variable_type vt) {
    if (vt == vt_real) w.put("real");
    else w.put("integer");
}

// Apart from the name, the longest line is that of a reference array variable, a little over 100
// characters with its numbers at full width, so it stays within the 128 that dump sets aside.
void entry_line(line_writer& w, int index, const entry& e) {
    w.put("; ");
    w.put_int(index);
    if (e.islocal == 1) w.put(" Local ");
    else w.put(" Global ");
    switch (e.kind) {
    case ek_number:
        w.put("number ");
        w.p += format_g6(e.value, w.p);
        w.put(' ');
        put_type(w, e.vartype);
        break;
    case ek_variable:
        if (e.reference == 1) w.put("reference ");
        w.put("variable ");
        w.put(e.name());
        w.put(' ');
        if (e.isarray) {
            w.put("array [");
            // Bounds are printed as unsigned: -1 would be listed as 4294967295.
            w.put_int(static_cast<unsigned>(e.low));
            w.put("..");
            w.put_int(static_cast<unsigned>(e.high));
            w.put("] of ");
        }
        put_type(w, e.vartype);
        w.put(" offset=");
        w.put_int(e.offset);
        break;
    case ek_procedure:
        w.put("procedure ");
        w.put(e.name());
        w.put(' ');
        break;
    case ek_function:
        w.put("function ");
        w.put(e.name());
        w.put(' ');
        put_type(w, e.vartype);
        break;
    case ek_label:
        w.put("label ");
        w.put(e.name());
        w.put(' ');
        break;
    }
    w.put('\n');
}

}  // namespace

void symtable::dump(const std::string& title) {
    // Lines are built in one buffer and handed to the stream a block at a
    // time.
    constexpr std::size_t block = std::size_t{1} << 18, line_room = 128;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    // Growing throws the old contents away and moves the buffer, so pending text must be sent
    // first and w.p set again afterwards.
    auto reserve = [&](std::size_t n) {
        if (n <= capacity) return;
        buffer.reset(new char[n]);
        capacity = n;
    };
    reserve(block + line_room);
    std::ostream& os = *compiler_console_output;
    auto send = [&](const char* end) { os.write(buffer.get(), end - buffer.get()); };
    std::string head = "; Symbol table dump for " + title + "\n";
    os.write(head.data(), static_cast<std::streamsize>(head.size()));
    line_writer w{buffer.get()};
    for (int i = 0; i < entrycount; ++i) {
        const entry& e = (*this)[static_cast<unsigned>(i)];
        std::size_t used = static_cast<std::size_t>(w.p - buffer.get());
        // A full block is sent, and so is a partly filled one when the next line might not fit:
        // with 262000 of 262272 characters used, a 200-character name asks for 328 and only 272
        // remain. A name too long for the whole buffer makes reserve enlarge it.
        if (used >= block || capacity - used < e.name_size + line_room) {
            send(w.p);
            reserve(e.name_size + line_room);
            w.p = buffer.get();
        }
        entry_line(w, i, e);
    }
    // This newline needs no check of its own, because the last line left part of its 128
    // characters unused.
    w.put('\n');
    send(w.p);
    // The listing is complete on standard output before any later error line.
    os.flush();
}
