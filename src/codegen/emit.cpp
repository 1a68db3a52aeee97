#include "codegen/emit.h"

#include <charconv>
#include <ostream>

#include "main/streams.h"
#include "symtab/numfmt.h"
#include "symtab/symtab.h"
#include "symtab/messages.h"

bool generatemem = false;
std::string storage;

namespace {

// Reused for every line, so building a line allocates nothing once warm.
std::string line;

void append_int(std::string& text, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    text.append(buf, r.ptr);
}

// A local's address: "BP", a "+" unless the offset is negative, the offset.
void bp_address(std::string& text, int offset) {
    text += "BP";
    if (offset >= 0) text += '+';
    append_int(text, offset);
}

void location(std::string& text, const entry& e) {
    if (e.islocal) bp_address(text, e.offset);
    else append_int(text, e.offset);
}

// Ends the line and sends it on: to the body buffer, or to the output stream,
// which buffers it; the file is complete once the stream is flushed at exit,
// whatever ends the run.
void emit(std::string& l) {
    l += '\n';
    if (generatemem) storage += l;
    else compiler_output_stream->write(l.data(), static_cast<std::streamsize>(l.size()));
}

}  // namespace

void padstring(std::string& text, std::size_t n) {
    if (text.size() < n) text.append(n - text.size(), ' ');
    else text += ' ';
}

void numtext(std::string& text, int index) {
    const entry& e = symtab[index];
    if (e.vartype == vt_integer) {
        append_int(text, trunc_to_int(e.value));
    } else {
        // As many digits as it takes to keep the literal's exact value.
        char buf[32];
        text.append(buf, format_gexact(e.value, buf));
    }
}

void addrfield(std::string& text, int index, varmode mode) {
    const entry& e = symtab[index];
    switch (e.kind) {
    case ek_label:
        text += '#';
        text += e.name;
        return;
    case ek_number:
        if (mode == vm_address) throw error(msg::address_of_constant);
        text += '#';
        numtext(text, index);
        return;
    case ek_procedure:
    case ek_function:
        if (mode == vm_value) throw error(msg::value_of_subprogram);
        text += '#';
        text += e.name;
        return;
    case ek_variable:
        if (e.isarray && mode == vm_value) throw error(msg::array_as_value);
        if (mode == vm_value) {
            if (e.reference) text += '*';
        } else if (!e.reference) {
            text += '#';
        }
        location(text, e);
        return;
    }
}

void filltxtarg(std::string& text, int index, varmode mode) {
    if (index <= 0) return;
    if (mode == vm_address) text += '&';
    const entry& e = symtab[index];
    if (e.kind == ek_number) numtext(text, index);
    else text += e.name;
}

void gencode(std::string_view op, int a1, varmode m1, int a2, varmode m2, int a3, varmode m3) {
    std::string& l = line;
    l.assign(8, ' ');
    l += op;
    char suffix = 0;
    if (a1 >= 0) {
        suffix = (symtab[a1].vartype == vt_integer || m1 == vm_address) ? 'i' : 'r';
        l += '.';
        l += suffix;
        padstring(l, 16);
        addrfield(l, a1, m1);
        if (a2 >= 0) {
            l += ',';
            addrfield(l, a2, m2);
        }
        if (a3 >= 0) {
            l += ',';
            addrfield(l, a3, m3);
        }
    }
    padstring(l, 40);
    l += ';';
    l += op;
    if (suffix) {
        l += '.';
        l += suffix;
    }
    padstring(l, 49);
    filltxtarg(l, a1, m1);
    if (a2 > 0) {
        l += ',';
        filltxtarg(l, a2, m2);
    }
    if (a3 > 0) {
        l += ',';
        filltxtarg(l, a3, m3);
    }
    emit(l);
}

void genlabel(int index) {
    line.assign(symtab[index].name);
    line += ':';
    emit(line);
}

void write_line(std::string_view text) {
    compiler_output_stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    compiler_output_stream->put('\n');
}

void flush_storage() {
    compiler_output_stream->write(storage.data(), static_cast<std::streamsize>(storage.size()));
    storage.clear();
}
