/*
 * Renders a finished check as text: a heading, the programs that were not checked, one FAIL block
 * per failure group, notes on an early stop, then the counts. write_text_report drives this and
 * hands each difference of a group's first program to write_difference, which builds the two sides
 * with side() and quoted(); the rest of the group is only named. The check_run is read and not
 * changed. Groups are not stored in it, so group_failures runs once for the FAIL blocks and again
 * in count_by_area.
 */
#include "check/report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "check/area.h"
#include "check/groups.h"

namespace check {

// An empty word is not plain: unquoted it would vanish from the command line, so it becomes ''.
// Within single quotes the shell takes every byte literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string shell_word(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("/._-+=:,@%").find(c) != std::string_view::npos);
    if (plain) return word;
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Keeps the argument order run_compiler uses: command words, source, output. output_name is
// appended unquoted, which works because it holds only plain bytes.
std::string reproduce_command(const std::vector<std::string>& candidate, const std::filesystem::path& saved) {
    std::string line;
    for (const std::string& w : candidate) line += shell_word(w) + " ";
    return line + shell_word(saved.string()) + " " + output_name;
}

// The total is kept apart from the rows of area_names(), so a program whose area has no row still
// counts in it. It is pushed last, and its empty area is how write_text_report recognises it.
std::vector<area_count> count_by_area(const check_run& run) {
    std::vector<area_count> counts;
    for (const std::string& a : area_names()) counts.push_back({a, 0, 0, 0});
    area_count total{"", 0, 0, 0};
    for (const checked_program& c : run.programs) {
        if (c.not_checked) continue;  // neither passed nor failed
        for (area_count& a : counts)
            if (a.area == c.area) (c.differences.empty() ? a.passed : a.failed)++;
        (c.differences.empty() ? total.passed : total.failed)++;
    }
    // A group counts once in each area it has a program in.
    std::vector<failure_group> groups = group_failures(run);
    // The areas' groups can therefore add up to more than the total: one group spanning two areas
    // adds 1 to each of them but only 1 to total.groups.
    for (area_count& a : counts)
        for (const failure_group& g : groups)
            a.groups += std::any_of(g.members.begin(), g.members.end(),
                                    [&](std::size_t i) { return run.programs[i].area == a.area; });
    total.groups = static_cast<int>(groups.size());
    counts.push_back(total);
    return counts;
}

const char* form_name(reference_form form) {
    switch (form) {
    case reference_form::either: return "either";
    case reference_form::as_defined: return "as-defined";
    case reference_form::safer: return "safer";
    }
    return "";
}

// Each program with forms_differ lands in exactly one of neither, safer and as_defined, so the
// three add up to differ. Remaining differences mean neither, whichever form was asked for.
form_count count_forms(const check_run& run, reference_form form) {
    form_count n;
    for (const checked_program& c : run.programs) {
        if (!c.forms_differ) continue;
        ++n.differ;
        if (!c.differences.empty()) ++n.neither;
        else if (c.matched_safer || form == reference_form::safer) {
            // When the safer form was asked for, a pass counts here even without matched_safer,
            // but the name is listed only if matched_safer is set.
            ++n.safer;
            if (c.matched_safer) n.safer_names.push_back(c.program.name);
        } else ++n.as_defined;
    }
    return n;
}

namespace {

constexpr std::size_t shown_bytes = 200;
constexpr std::size_t names_shown = 10;

// Where minipas's two forms differ: how many programs, and which form the
// candidate matched on them.
void write_forms(std::ostream& out, const check_run& run, reference_form form) {
    form_count n = count_forms(run, form);
    if (n.differ == 0) return;
    out << "minipas's two forms differ on " << n.differ << (n.differ == 1 ? " program: " : " programs: ");
    // With one form asked for, only its count is printed and the last one reads "not". With
    // either, 5 differing programs might read: 3 match the definition, 1 match minipas's safer
    // form, 1 match neither.
    if (form != reference_form::safer) out << n.as_defined << " match the definition";
    if (form == reference_form::either) out << ", ";
    if (form != reference_form::as_defined) out << n.safer << " match minipas's safer form";
    out << ", " << n.neither << " match " << (form == reference_form::either ? "neither" : "not") << "\n";
    if (n.safer_names.empty()) return;
    out << "  matches minipas's safer form:";
    for (std::size_t i = 0; i < n.safer_names.size() && i < names_shown; ++i) out << " " << n.safer_names[i];
    if (n.safer_names.size() > names_shown) out << " and " << n.safer_names.size() - names_shown << " more";
    out << "\n";
}

// A line between quotes, every byte visible: trailing blanks show before the
// quote, control and non-ASCII bytes as escapes.
// `size` is the whole line's, which may be longer than the text kept of it.
std::string quoted(const std::string& text, std::size_t size) {
    std::string q = "\"";
    // The limit counts bytes before escaping, so 200 control bytes still come out as 800
    // characters.
    for (std::size_t i = 0; i < text.size() && i < shown_bytes; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') q += std::string("\\") + static_cast<char>(c);
        else if (c == '\t') q += "\\t";
        else if (c == '\r') q += "\\r";
        else if (c < 0x20 || c >= 0x7f) {
            // An escape is four characters plus the terminator, so it fits. c is unsigned, so byte
            // 0xe9 prints as \xe9 without sign extension.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            q += buf;
        } else q += static_cast<char>(c);
    }
    q += "\"";
    // Tests the full size rather than text.size(), so the note gives the real length even when
    // only the line's start was kept.
    if (size > shown_bytes) q += "... (" + std::to_string(size) + " bytes)";
    return q;
}

std::string quoted(const std::string& text) { return quoted(text, text.size()); }

std::string side(const text_line& l, int line, const std::string& whole) {
    if (l.present) return quoted(l.text, l.size) + (l.newline ? "" : " (no newline at its end)");
    if (whole.empty()) return "(nothing: empty)";
    return "(no line " + std::to_string(line) + ": it ends after line " + std::to_string(line - 1) + ")";
}

std::string source_line_text(const std::string& source, int line) {
    std::istringstream in(source);
    std::string l;
    for (int i = 0; i < line && std::getline(in, l); ++i) {
    }
    return l;
}

// Parts other than error_line and listing fall through to the output file; write_difference has
// already returned for status and file_missing. The result refers into `o`, so it must not outlive
// it.
const std::string& part_text(const run_outcome& o, part p) {
    return p == part::error_line ? o.err : p == part::listing ? o.out : o.file;
}

// An unset mode marks a program that was not generated, which is named by origin and path. For a
// mode other than valid, the seed is that of the valid program the change was applied to.
std::string describe_origin(const checked_program& c) {
    const program_to_check& p = c.program;
    if (!p.mode) return p.origin + " " + p.path.string();
    std::string seed = std::to_string(p.seed);
    if (*p.mode == generation_mode::valid) return "generated valid program, seed " + seed;
    return "generated from the valid program of seed " + seed + ", then " + p.change;
}

void write_difference(std::ostream& out, const checked_program& c, const difference& d) {
    // These two parts have no line to point at, so the two stated values are printed instead of
    // quoted text.
    if (d.which == part::status || d.which == part::file_missing) {
        out << "  " << part_name(d.which) << " differs: minipas " << d.minipas_says << ", yours " << d.yours_says << "\n";
        return;
    }
    out << "  " << part_name(d.which) << " (" << part_place(d.which) << ") differs at line " << d.at.line;
    if (d.at.column > 0) out << ", column " << d.at.column;
    out << ":\n";
    out << "    minipas: " << side(d.at.minipas, d.at.line, part_text(c.minipas, d.which)) << "\n";
    // A source_line of 0 or less means there is no source line to show. When there is one, it sits
    // directly under minipas's line, which it explains.
    if (d.source_line > 0)
        out << "      made from source line " << d.source_line << ": "
            << quoted(source_line_text(c.program.program.text, d.source_line)) << "\n";
    out << "    yours:   " << side(d.at.yours, d.at.line, part_text(c.yours, d.which)) << "\n";
}

}  // namespace

void write_text_report(std::ostream& out, const report_header& h, const check_run& run) {
    out << "minipas-check: " << h.programs << " programs (" << h.examples << " examples, " << h.cases
        << " compiler cases";
    if (h.files) out << ", " << h.files << " files";
    // The seed is dereferenced unchecked, so a header with a nonzero `generated` must have it set.
    if (h.generated) out << ", " << h.generated << " generated from seed " << *h.seed;
    out << ")\n  minipas: " << h.reference
        << (h.form == reference_form::safer ? " (its safer form)"
            : h.form == reference_form::as_defined ? " --as-defined"
                                                  : " --as-defined, or its safer form where the two differ")
        << "\n  yours:   ";
    for (std::size_t i = 0; i < h.candidate.size(); ++i) out << (i ? " " : "") << shell_word(h.candidate[i]);
    out << "\n";
    // Counted here because count_by_area skips these programs, so they appear in neither passed
    // nor failed.
    int not_checked = 0;
    for (const checked_program& c : run.programs) {
        if (!c.not_checked) continue;
        ++not_checked;
        out << "\nNOT CHECKED " << c.program.name << " [" << c.area << "]: " << describe_origin(c) << "\n  minipas "
            << describe_end(c.minipas, h.timeout_seconds) << ": a longer --timeout may let it finish\n";
    }
    for (const failure_group& g : group_failures(run)) {
        // The first member stands for its group, so a group must never be empty.
        const checked_program& c = run.programs[g.members.front()];
        out << "\nFAIL " << c.program.name << " [" << c.area << "]: " << describe_origin(c) << "\n";
        for (const difference& d : c.differences) write_difference(out, c, d);
        if (c.forms_differ && h.form == reference_form::either)
            out << "  matches neither of minipas's forms; shown against "
                << (c.against_safer ? "its safer form, the closer" : "minipas --as-defined") << "\n";
        int lines = count_lines(c.program.program.text);
        out << "  program: " << c.saved.string() << ", " << lines << (lines == 1 ? " line" : " lines");
        if (c.shrunk) {
            // The time is rounded to a tenth: 2.37 s gives 24.2, cut to 24, and dividing by 10.0
            // prints 2.4.
            out << ", shrunk from " << c.original_lines << " lines (" << c.shrink_tries << " programs tried in "
                << static_cast<int>(c.shrink_seconds * 10 + 0.5) / 10.0 << " s"
                << (c.shrink_out_of_time ? ", stopped at the time limit" : "") << ")";
        }
        // replace_extension changes the path in place, so it works on a copy; the reproduce
        // command below still needs c.saved with its own extension.
        std::filesystem::path base = c.saved;
        out << "\n  minipas's outputs: " << base.replace_extension(".asm").string() << " .lst .err .status\n";
        // A shrunk program's text is no longer what its seed produced, so the seed and mode are
        // given to get the original back.
        if (c.program.mode && c.shrunk)
            out << "  as generated: minipas-check --generate --seed " << c.program.seed << " --only "
                << mode_name(*c.program.mode) << "\n";
        out << "  reproduce: " << reproduce_command(h.candidate, c.saved) << "\n";
        if (g.members.size() > 1) {
            out << "  the same difference in " << g.members.size() - 1 << " more program"
                << (g.members.size() == 2 ? "" : "s") << ":";
            // Starts at 1 because the first member was shown above, so k <= names_shown allows ten
            // names. A group of 14 has 13 others: ten are named, then "and 3 more".
            for (std::size_t k = 1; k < g.members.size() && k <= names_shown; ++k)
                out << " " << run.programs[g.members[k]].program.name;
            if (g.members.size() - 1 > names_shown) out << " and " << g.members.size() - 1 - names_shown << " more";
            out << " (saved beside it)\n";
        }
    }
    out << "\n";
    // run.programs holds what was reached and h.programs what was planned; the two are set side by
    // side for a run that ended early.
    if (run.stopped_at_max_failures)
        out << "stopped at the limit of differing programs: " << run.programs.size() << " of " << h.programs
            << " programs checked\n";
    if (run.interrupted) out << "interrupted: " << run.programs.size() << " of " << h.programs << " programs checked\n";
    write_forms(out, run, h.form);
    std::vector<area_count> counts = count_by_area(run);
    for (const area_count& a : counts) {
        if (a.area.empty()) {
            out << a.passed << " passed, " << a.failed << " failed";
            if (not_checked > 0) out << ", " << not_checked << " not checked";
            out << "\n";
            continue;
        }
        out << a.area << ": " << a.passed << " passed, " << a.failed << " failed";
        if (a.failed > 0) out << " (" << a.groups << (a.groups == 1 ? " kind)" : " kinds)");
        out << "\n";
    }
}

}  // namespace check
