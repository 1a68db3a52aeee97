// --trace: one line per executed instruction on standard error, with the
// values the instruction wrote, so a student can follow a program by hand.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace vm {

class Tracer {
public:
    explicit Tracer(std::ostream& os) : os_(os) {}

    void begin(int line, std::string_view text);
    void wrote_int(std::int64_t addr, std::int32_t v);
    void wrote_real(std::int64_t addr, double v);
    void reg(std::string_view name, std::int64_t v);
    void note(std::string_view s);
    // Writes the line begun; harmless when nothing was begun.
    void end();

private:
    void sep();

    std::ostream& os_;
    std::string buf_;
    bool open_ = false;
    bool any_ = false;
};

}  // namespace vm
