/*
 * Flattens run outcomes into one byte string and parses them back. The bytes carry no field tags,
 * so add(const run_outcome&) and outcome() must keep the same field order. A failed read moves pos
 * to the end, so number() fails from then on and ok() stays false.
 */
#include "check/record.h"

#include <charconv>

namespace check {

// A number is its decimal digits and a newline; a text is its length as a
// number, then its bytes.

void record_writer::add(long long number) {
    data += std::to_string(number);
    data += '\n';
}

void record_writer::add(std::string_view text) {
    add(static_cast<long long>(text.size()));
    data += text;
}

void record_writer::add(const run_outcome& o) {
    add(static_cast<long long>(o.end));
    add(static_cast<long long>(o.code));
    add(o.out);
    add(o.err);
    add(static_cast<long long>(o.wrote_file));
    add(o.file);
    add(static_cast<long long>(o.seconds * 1e6));
}

long long record_reader::number() {
    std::size_t end = data.find('\n', pos);
    long long n = 0;
    // The parse must stop exactly at the newline, so "12x" is rejected rather than read as 12.
    if (end == std::string::npos || std::from_chars(data.data() + pos, data.data() + end, n).ptr != data.data() + end) {
        good = false;
        pos = data.size();
        return 0;
    }
    pos = end + 1;
    return n;
}

std::string record_reader::text() {
    long long n = number();
    // The sign is tested before the cast, which would turn -1 into a huge size.
    if (n < 0 || static_cast<std::size_t>(n) > data.size() - pos) {
        good = false;
        pos = data.size();
        return "";
    }
    std::string t = data.substr(pos, static_cast<std::size_t>(n));
    pos += static_cast<std::size_t>(n);
    return t;
}

run_outcome record_reader::outcome() {
    run_outcome o;
    long long end = number();
    // The range is checked before the cast; it relies on not_started being the last enumerator.
    o.end = end >= 0 && end <= static_cast<long long>(run_end::not_started) ? static_cast<run_end>(end) : run_end::not_started;
    o.code = static_cast<int>(number());
    o.out = text();
    o.err = text();
    o.wrote_file = number() != 0;
    o.file = text();
    o.seconds = static_cast<double>(number()) / 1e6;
    return o;
}

}  // namespace check
