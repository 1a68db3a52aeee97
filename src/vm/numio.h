// Number text of the running program: what read accepts and write prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace vm {

// Shortest decimal text that reads back as exactly `v`; `buf` needs 32 bytes.
std::size_t format_real(double v, char* buf);

// Whole-token conversions; false when the token is not such a number.
bool parse_input_int(const std::string& token, std::int32_t& out);
bool parse_input_real(const std::string& token, double& out);

// Standard output of the program, buffered here because writes are frequent
// and each one is a short line.
class Output {
public:
    explicit Output(std::ostream& os) : os_(os) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void line(const char* text, std::size_t n) {
        buf_.append(text, n);
        buf_.push_back('\n');
        if (buf_.size() >= 1 << 16) flush();
    }
    void flush() {
        os_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        os_.flush();
        buf_.clear();
    }

private:
    std::ostream& os_;
    std::string buf_;
};

}  // namespace vm
