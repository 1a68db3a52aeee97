/*
 * Splits assembly text into lines and parses each into its parts. read_code makes two passes: the
 * first parses every line on its own, the second walks them in order to carry the current
 * subprogram forward and attach callees and source lines. callees takes a shorter way to the same
 * callee names, and stop_lines gathers source lines from the result of read_code.
 */
#include "debug/code_lines.h"

#include <algorithm>
#include <set>

namespace debug {

namespace {

constexpr std::string_view blanks = " \t\r";

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

code_line read_line(std::string_view line) {
    code_line c;
    if (!line.empty() && blanks.find(line[0]) == std::string_view::npos) {
        // "lab1:", in column 1 and alone on its line.
        c.text = std::string(trimmed(line));
        c.label = c.text.substr(0, c.text.find(':'));
        return c;
    }
    const std::size_t semi = line.find(';');
    if (semi != std::string_view::npos) c.comment = std::string(line.substr(semi));
    // Without a semicolon semi is npos, and substr then takes the whole line.
    const std::string_view machine = trimmed(line.substr(0, semi));
    c.text = std::string(machine);
    const std::size_t gap = machine.find_first_of(blanks);
    const std::string_view word = machine.substr(0, gap);
    const std::size_t dot = word.find('.');
    c.op = std::string(word.substr(0, dot));
    // Just a single character after the dot counts as a suffix; otherwise suffix stays 0, though
    // op is still cut at the dot.
    if (dot != std::string_view::npos && dot + 2 == word.size()) c.suffix = word[dot + 1];
    std::string_view rest = gap == std::string_view::npos ? std::string_view() : trimmed(machine.substr(gap));
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        c.operands.emplace_back(trimmed(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return c;
}

// "down" for "call.i #down".
std::string callee_of(const code_line& c) {
    if (c.op == "call" && !c.operands.empty() && c.operands[0].starts_with('#')) return c.operands[0].substr(1);
    return {};
}

template <class F>
void each_line(std::string_view text, F f) {
    std::size_t at = 0;
    // A newline at the very end starts no further line, but empty lines in between are passed on,
    // so positions keep matching the assembly's line numbers.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

std::vector<std::string> callees(std::string_view assembly) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(std::count(assembly.begin(), assembly.end(), '\n')) + 1);
    each_line(assembly, [&](std::string_view line) {
        const std::size_t first = line.find_first_not_of(blanks);
        // A cheap test that spares most lines the full parse: a label has its first non-blank at
        // 0, a blank line has none. The prefix may let other mnemonics through, which callee_of
        // turns away by comparing the whole op.
        const bool call = first != 0 && first != std::string_view::npos && line.substr(first).starts_with("call");
        out.push_back(call ? callee_of(read_line(line)) : std::string());
    });
    return out;
}

std::vector<code_line> read_code(std::string_view assembly, const info& d) {
    std::vector<code_line> code;
    code.reserve(static_cast<std::size_t>(std::count(assembly.begin(), assembly.end(), '\n')) + 1);
    each_line(assembly, [&](std::string_view line) { code.push_back(read_line(line)); });
    std::string main;
    // If the first line is no jump to a "#" operand, main stays empty and no label ends the last
    // subprogram's scope.
    if (!code.empty() && code[0].op == "jump" && !code[0].operands.empty() && code[0].operands[0].starts_with('#'))
        main = code[0].operands[0].substr(1);
    std::string scope;
    for (std::size_t i = 0; i < code.size(); ++i) {
        code_line& c = code[i];
        if (!c.label.empty() && c.label == main) scope.clear();
        else if (!c.label.empty() && d.kinds.count(c.label) != 0) scope = c.label;
        c.scope = scope;
        c.callee = callee_of(c);
        // Without recorded lines d.lines is empty and every source stays 0, so may_stop refuses
        // them all.
        if (i < d.lines.size()) c.source = d.lines[i];
    }
    return code;
}

bool may_stop(const code_line& c, int line) {
    return c.source != 0 && !c.op.empty() && c.op != "enter" && !(line == 1 && c.op == "jump");
}

std::vector<int> stop_lines(const std::vector<code_line>& code) {
    std::set<int> lines;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (may_stop(code[i], static_cast<int>(i) + 1)) lines.insert(code[i].source);
    return {lines.begin(), lines.end()};
}

}  // namespace debug
