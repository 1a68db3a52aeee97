// Numbers, texts and run outcomes written to bytes and read back, for
// handing a worker process's results to the parent.
#pragma once

#include <string>
#include <string_view>

#include "check/run.h"

namespace check {

class record_writer {
public:
    void add(long long number);
    void add(std::string_view text);
    void add(const run_outcome& outcome);
    const std::string& bytes() const { return data; }

private:
    std::string data;
};

// Reads what a record_writer wrote, in the same order.  Anything missing or
// malformed reads as zero or empty and clears ok().
class record_reader {
public:
    explicit record_reader(std::string bytes) : data(std::move(bytes)) {}
    long long number();
    std::string text();
    run_outcome outcome();
    bool ok() const { return good; }

private:
    std::string data;
    std::size_t pos = 0;
    bool good = true;
};

}  // namespace check
