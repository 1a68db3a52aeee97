#include "vm/trace.h"

#include "vm/numio.h"

namespace vm {

void Tracer::begin(int line, std::string_view text) {
    buf_ = "line " + std::to_string(line) + ": ";
    buf_ += text;
    open_ = true;
    any_ = false;
}

void Tracer::sep() {
    buf_ += any_ ? "  " : "  | ";
    any_ = true;
}

void Tracer::wrote_int(std::int64_t addr, std::int32_t v) {
    sep();
    buf_ += '[' + std::to_string(addr) + "]=" + std::to_string(v);
}

void Tracer::wrote_real(std::int64_t addr, double v) {
    char num[32];
    sep();
    buf_ += '[' + std::to_string(addr) + "]=";
    buf_.append(num, format_real(v, num));
}

void Tracer::reg(std::string_view name, std::int64_t v) {
    sep();
    buf_ += name;
    buf_ += '=' + std::to_string(v);
}

void Tracer::note(std::string_view s) {
    sep();
    buf_ += s;
}

void Tracer::end() {
    if (!open_) return;
    buf_ += '\n';
    os_ << buf_;
    os_.flush();
    open_ = false;
}

}  // namespace vm
