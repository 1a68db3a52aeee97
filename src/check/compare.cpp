/*
 * Compares two finished runs part by part and boils the result down to a kind that can be tested
 * for equality. Texts are walked line by line as views, and just the first differing pair of lines
 * is copied out. Differences are added in the order of the enum `part`, which kind_of relies on
 * when it takes the front one as the most basic.
 */
#include "check/compare.h"

namespace check {

const char* part_name(part p) {
    switch (p) {
    case part::status: return "status";
    case part::error_line: return "error line";
    case part::file_missing: return "assembly file";
    case part::assembly: return "assembly";
    case part::listing: return "listing";
    }
    return "";
}

const char* part_place(part p) {
    switch (p) {
    case part::status: return "exit status";
    case part::error_line: return "standard error";
    case part::file_missing: return output_name;
    case part::assembly: return output_name;
    case part::listing: return "standard output";
    }
    return "";
}

namespace {

struct line_view {
    bool present = false;
    std::string_view text;
    bool newline = false;
};

// Takes the line at `pos` and moves `pos` past it. "ab\ncd" gives "ab" with a newline, "cd"
// without one, then an absent line; a final newline does not start another, empty line.
line_view line_from(std::string_view text, std::size_t& pos) {
    line_view l;
    if (pos >= text.size()) return l;
    l.present = true;
    std::size_t end = text.find('\n', pos);
    l.newline = end != std::string_view::npos;
    if (!l.newline) end = text.size();
    l.text = text.substr(pos, end - pos);
    pos = l.newline ? end + 1 : end;
    return l;
}

text_line kept(const line_view& l) {
    // The size is that of the uncut line, so a reader can still tell that the text was shortened.
    return {l.present, std::string(l.text.substr(0, kept_line_bytes)), l.newline, l.text.size()};
}

}  // namespace

std::optional<line_difference> first_difference(std::string_view minipas, std::string_view yours) {
    std::size_t a = 0, b = 0;
    for (int line = 1;; ++line) {
        line_view m = line_from(minipas, a), y = line_from(yours, b);
        if (!m.present && !y.present) return std::nullopt;
        // The newline counts as well: "end" and "end\n" have equal text but still differ.
        if (m.present && y.present && m.text == y.text && m.newline == y.newline) continue;
        line_difference d{line, 0, kept(m), kept(y)};
        // If one side has run out of lines, the column stays 0. Otherwise "mov" against "mox"
        // shares two bytes and gives column 3.
        if (m.present && y.present) {
            std::size_t c = 0;
            while (c < m.text.size() && c < y.text.size() && m.text[c] == y.text[c]) ++c;
            d.column = static_cast<int>(c) + 1;  // past the shorter line when one is the start of the other
        }
        return d;
    }
}

std::vector<difference> compare_runs(const run_outcome& minipas, const run_outcome& yours, double timeout_seconds) {
    std::vector<difference> found;
    if (minipas.end != yours.end || minipas.code != yours.code) {
        difference d{part::status, describe_end(minipas, timeout_seconds), describe_end(yours, timeout_seconds), {}, 0};
        found.push_back(d);
    }
    auto text_part = [&found](part p, std::string_view a, std::string_view b) {
        if (auto at = first_difference(a, b)) found.push_back({p, "", "", *at, 0});
    };
    text_part(part::error_line, minipas.err, yours.err);
    // A missing file takes the place of the assembly comparison, so at most one of these two parts
    // is ever reported.
    if (minipas.wrote_file != yours.wrote_file) {
        auto says = [](bool wrote) { return wrote ? std::string("writes ") + output_name : std::string("writes no ") + output_name; };
        found.push_back({part::file_missing, says(minipas.wrote_file), says(yours.wrote_file), {}, 0});
    } else {
        text_part(part::assembly, minipas.file, yours.file);
    }
    text_part(part::listing, minipas.out, yours.out);
    return found;
}

std::string error_message(const run_outcome& minipas) {
    std::string_view e = minipas.err;
    if (e.ends_with('\n')) e.remove_suffix(1);
    std::size_t at = e.rfind(" in line ");
    if (at != std::string_view::npos && at + 9 < e.size() &&
        e.find_first_not_of("0123456789", at + 9) == std::string_view::npos)
        e = e.substr(0, at);
    return std::string(e);
}

std::optional<difference_kind> kind_of(const run_outcome& minipas, const run_outcome& yours, double timeout_seconds) {
    std::vector<difference> found = compare_runs(minipas, yours, timeout_seconds);
    if (found.empty()) return std::nullopt;
    // A run of minipas that did not exit gets status -1 in place of its code.
    return difference_kind{found.front().which, yours.end, minipas.end == run_end::exited ? minipas.code : -1,
                           error_message(minipas)};
}

}  // namespace check
