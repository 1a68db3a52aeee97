/*
 * Compares a compile's status with its report, giving an empty string when they agree and a
 * description of the mismatch otherwise.
 */
#include "compiler/endings.h"

#include <algorithm>

namespace {

// Whether `report` is "Error:" + a message + " in line " + a line from 1 to
// `lines`.
bool names_a_line(const std::string& report, long long lines) {
    const std::string_view prefix = "Error:", middle = " in line ";
    // The last " in line " is taken, so a message that contains those words itself still leaves
    // the number after it.
    std::size_t at = report.rfind(middle);
    if (!report.starts_with(prefix) || at == std::string::npos || at <= prefix.size()) return false;
    std::string_view number = std::string_view(report).substr(at + middle.size());
    // At most 18 digits fit a long long, so stoll below cannot overflow.
    if (number.empty() || number.size() > 18 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    long long line = std::stoll(std::string(number));
    return line >= 1 && line <= lines;
}

}  // namespace

std::string unexpected_ending(const compilation& c, std::string_view source) {
    switch (c.status) {
    case 0:
        return c.report.empty() ? "" : "status 0 with the report " + c.report;
    case 1: {
        const long long lines = 1 + std::count(source.begin(), source.end(), '\n');
        return names_a_line(c.report, lines) ? "" : "status 1 with the report " + c.report;
    }
    case 2:
        return c.report == "flex scanner jammed" ? "" : "status 2 with the report " + c.report;
    default:
        return "status " + std::to_string(c.status);
    }
}
