// The symbol table listing, printed after every subprogram and the main program.
#include <charconv>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "main/streams.h"
#include "symtab/numfmt.h"
#include "symtab/symtab.h"

namespace {

// Writes by pointer into room made beforehand: a line is at most its name
// and 128 characters.
struct line_writer {
    char* p;
    void put(std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    }
    void put(char c) { *p++ = c; }
    template <class Int>
    void put_int(Int v) { p = std::to_chars(p, p + 24, v).ptr; }
};

std::string_view type_word(variable_type vt) {
    using namespace std::string_view_literals;
    return vt == vt_real ? "real"sv : "integer"sv;
}

void entry_line(line_writer& w, unsigned index, const entry& e) {
    w.put("; ");
    w.put_int(index);
    w.put(e.islocal == 1 ? " Local " : " Global ");
    switch (e.kind) {
    case ek_number:
        w.put("number ");
        w.p += format_g6(e.value, w.p);
        w.put(' ');
        w.put(type_word(e.vartype));
        break;
    case ek_variable:
        if (e.reference == 1) w.put("reference ");
        w.put("variable ");
        w.put(e.name());
        w.put(' ');
        if (e.isarray) {
            w.put("array [");
            w.put_int(static_cast<unsigned>(e.low));
            w.put("..");
            w.put_int(static_cast<unsigned>(e.high));
            w.put("] of ");
        }
        w.put(type_word(e.vartype));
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
        w.put(type_word(e.vartype));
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
    constexpr std::size_t chunk = 1 << 16;
    std::ostream& os = *compiler_console_output;
    std::string out;
    out.reserve(chunk + 256);
    out += "; Symbol table dump for ";
    out += title;
    out += '\n';
    for (int i = 0; i < entrycount; ++i) {
        const entry& e = (*this)[i];
        std::size_t used = out.size();
        out.resize(used + e.name().size() + 128);
        line_writer w{out.data() + used};
        entry_line(w, static_cast<unsigned>(i), e);
        out.resize(static_cast<std::size_t>(w.p - out.data()));
        if (out.size() >= chunk) {
            os.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    out += '\n';
    os.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The listing is complete on standard output before any later error line.
    os.flush();
}
