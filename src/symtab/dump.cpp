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

void put(std::string& out, std::string_view s) { out.append(s); }

template <class Int>
void put_int(std::string& out, Int v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string_view type_word(variable_type vt) {
    using namespace std::string_view_literals;
    return vt == vt_real ? "real"sv : "integer"sv;
}

}  // namespace

void symtable::dump(const std::string& title) {
    std::ostream& os = *compiler_console_output;
    std::string out;
    out.reserve(1 << 16);
    put(out, "; Symbol table dump for ");
    out += title;
    out += '\n';
    for (int i = 0; i < entrycount; ++i) {
        const entry& e = (*this)[i];
        put(out, "; ");
        put_int(out, static_cast<unsigned>(i));
        put(out, e.islocal == 1 ? " Local " : " Global ");
        switch (e.kind) {
        case ek_number: {
            char buf[32];
            put(out, "number ");
            out.append(buf, format_g6(e.value, buf));
            out += ' ';
            put(out, type_word(e.vartype));
            break;
        }
        case ek_variable:
            if (e.reference == 1) put(out, "reference ");
            put(out, "variable ");
            out += e.name;
            out += ' ';
            if (e.isarray) {
                put(out, "array [");
                put_int(out, static_cast<unsigned>(e.low));
                put(out, "..");
                put_int(out, static_cast<unsigned>(e.high));
                put(out, "] of ");
            }
            put(out, type_word(e.vartype));
            put(out, " offset=");
            put_int(out, e.offset);
            break;
        case ek_procedure:
            put(out, "procedure ");
            out += e.name;
            out += ' ';
            break;
        case ek_function:
            put(out, "function ");
            out += e.name;
            out += ' ';
            put(out, type_word(e.vartype));
            break;
        case ek_label:
            put(out, "label ");
            out += e.name;
            out += ' ';
            break;
        }
        out += '\n';
        if (out.size() >= (1 << 16) - 256) {
            os.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    out += '\n';
    os.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The listing is complete on standard output before any later error line.
    os.flush();
}
