// Number text of the running program: what read accepts and write prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace vm {

// The fewest digits that read back as exactly `v`: in fixed notation, always
// with a fraction, when 1e-4 <= |v| < 1e16 (100000.0, 0.0001, -0.0), in
// exponent notation otherwise (1e+16, 1e-05); inf, -inf, and nan whatever
// its sign bit.  `buf` needs 32 bytes.
std::size_t format_real(double v, char* buf);

// Whole-token conversions; false when the token is not such a number.
bool parse_input_int(const std::string& token, std::int32_t& out);
bool parse_input_real(const std::string& token, double& out);

// Standard output of the program, buffered here because writes are frequent
// and each one is a short line.  A failed write is only seen when the buffer
// goes out, so the buffer remembers the first write instruction it holds:
// that instruction is the earliest whose text is not known to have got out.
class output_buffer {
public:
    explicit output_buffer(std::ostream& os) : os_(os) {}
    ~output_buffer() { flush(); }
    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;

    bool empty() const { return buf_.empty(); }
    // Bytes given so far, sent on or not.
    std::uint64_t written() const { return written_; }
    // Index of the first write instruction in the buffer.
    std::int32_t first() const { return first_; }

    // False when a write of the full buffer failed.
    bool line(const char* text, std::size_t n, std::int32_t instr) {
        if (buf_.empty()) first_ = instr;
        written_ += n + 1;
        buf_.append(text, n);
        buf_.push_back('\n');
        return buf_.size() < 1 << 16 || flush();
    }
    // False when the text did not all get out; the buffer is kept then.
    bool flush() {
        if (buf_.empty()) return true;
        if (!os_.write(buf_.data(), static_cast<std::streamsize>(buf_.size())) || !os_.flush()) return false;
        buf_.clear();
        return true;
    }

private:
    std::ostream& os_;
    std::string buf_;
    std::int32_t first_ = 0;
    std::uint64_t written_ = 0;
};

}  // namespace vm
