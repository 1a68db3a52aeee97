/*
 * Formats a compile error's report line, and ends the process with an abort when an internal check
 * fails.
 */
#include "errors/errors.h"

#include <cstdio>
#include <cstdlib>

void check_failed(const char* condition) {
    std::fprintf(stderr, "minipas: internal check failed: %s\n", condition);
    std::abort();
}

std::string error_line(const std::string& message, int line) {
    return "Error:" + message + " in line " + std::to_string(line);
}
