// The report as one JSON object:
//   {"reference": ..., "candidate": [...], "seed": S or null, "timeout": T,
//    "programs": [{"name", "origin", "mode", "seed", "change", "file", "area",
//                  "passed", "not_checked", "differences": [...], "saved", "lines",
//                  "original_lines", "shrunk", "reproduce", "forms_differ",
//                  "matches": "as-defined"|"safer"|null}, ...],
//    "stopped_early": bool, "interrupted": bool,
//    "form": "either"|"as-defined"|"safer", "forms_differ": N, "matched_safer": N,
//    "groups": [{"part", "minipas", "yours", "count", "programs": [NAME, ...]}, ...],
//    "areas": [{"area", "passed", "failed", "groups"}, ...], "not_checked": K, "passed": N,
//    "failed": M}
// A group is the differing programs of one kind (groups.h), its lead first;
// "minipas" and "yours" are the masked lines that make the kind.
// A difference is {"part": "status"|"error line"|"assembly file"|"assembly"|
// "listing", "minipas": ..., "yours": ...}: for status and the assembly file
// each side in words, for the others "line", "column", "source_line" and
// each side's line (null where it has none).  Bytes that are not ASCII are
// written as \u00XX, so any output reads as valid JSON.
#include <cstdio>

#include "check/groups.h"
#include "check/report.h"

namespace check {

namespace {

std::string json_string(std::string_view text) {
    std::string j = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') j += std::string("\\") + static_cast<char>(c);
        else if (c == '\n') j += "\\n";
        else if (c == '\t') j += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            j += buf;
        } else j += static_cast<char>(c);
    }
    return j + "\"";
}

std::string json_line(const text_line& l) { return l.present ? json_string(l.text) : "null"; }

void write_difference(std::ostream& out, const difference& d) {
    out << "{\"part\": " << json_string(part_name(d.which));
    if (d.which == part::status || d.which == part::file_missing) {
        out << ", \"minipas\": " << json_string(d.minipas_says) << ", \"yours\": " << json_string(d.yours_says) << "}";
        return;
    }
    out << ", \"line\": " << d.at.line << ", \"column\": " << d.at.column << ", \"minipas\": " << json_line(d.at.minipas)
        << ", \"yours\": " << json_line(d.at.yours) << ", \"source_line\": " << d.source_line << "}";
}

}  // namespace

void write_json_report(std::ostream& out, const report_header& h, const check_run& run) {
    out << "{\"reference\": " << json_string(h.reference) << ",\n \"candidate\": [";
    for (std::size_t i = 0; i < h.candidate.size(); ++i) out << (i ? ", " : "") << json_string(h.candidate[i]);
    out << "],\n \"seed\": " << (h.seed ? std::to_string(*h.seed) : "null") << ",\n \"timeout\": " << h.timeout_seconds
        << ",\n \"programs\": [";
    bool first = true;
    for (const checked_program& c : run.programs) {
        const program_to_check& p = c.program;
        out << (first ? "\n  " : ",\n  ") << "{\"name\": " << json_string(p.name) << ", \"origin\": " << json_string(p.origin)
            << ", \"mode\": " << (p.mode ? json_string(mode_name(*p.mode)) : "null")
            << ", \"seed\": " << (p.mode ? std::to_string(p.seed) : "null")
            << ", \"change\": " << json_string(p.change) << ", \"file\": " << json_string(p.path.string())
            << ", \"area\": " << json_string(c.area)
            << ", \"passed\": " << (c.differences.empty() && !c.not_checked ? "true" : "false")
            << ", \"not_checked\": " << (c.not_checked ? "true" : "false")
            << ", \"forms_differ\": " << (c.forms_differ ? "true" : "false") << ", \"matches\": "
            << (!c.differences.empty() || c.not_checked ? "null"
                : c.matched_safer || h.form == reference_form::safer ? "\"safer\""
                                                                     : "\"as-defined\"");
        first = false;
        if (c.differences.empty()) {
            out << "}";
            continue;
        }
        out << ",\n   \"differences\": [";
        for (std::size_t i = 0; i < c.differences.size(); ++i) {
            out << (i ? ",\n    " : "\n    ");
            write_difference(out, c.differences[i]);
        }
        out << "],\n   \"saved\": " << json_string(c.saved.string()) << ", \"lines\": " << count_lines(p.program.text)
            << ", \"original_lines\": " << c.original_lines << ", \"shrunk\": " << (c.shrunk ? "true" : "false")
            << ", \"reproduce\": " << json_string(reproduce_command(h.candidate, c.saved)) << "}";
    }
    out << "],\n \"stopped_early\": " << (run.stopped_at_max_failures ? "true" : "false")
        << ", \"interrupted\": " << (run.interrupted ? "true" : "false");
    form_count forms = count_forms(run, h.form);
    out << ",\n \"form\": " << json_string(form_name(h.form)) << ", \"forms_differ\": " << forms.differ
        << ", \"matched_safer\": " << forms.safer << ",\n \"groups\": [";
    std::vector<failure_group> groups = group_failures(run);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const failure_group& g = groups[i];
        out << (i ? ",\n  " : "\n  ") << "{\"part\": " << json_string(g.part) << ", \"minipas\": " << json_string(g.minipas)
            << ", \"yours\": " << json_string(g.yours) << ", \"count\": " << g.members.size() << ", \"programs\": [";
        for (std::size_t k = 0; k < g.members.size(); ++k)
            out << (k ? ", " : "") << json_string(run.programs[g.members[k]].program.name);
        out << "]}";
    }
    out << "],\n \"areas\": [";
    std::vector<area_count> counts = count_by_area(run);
    for (std::size_t i = 0; i + 1 < counts.size(); ++i)
        out << (i ? ", " : "") << "{\"area\": " << json_string(counts[i].area) << ", \"passed\": " << counts[i].passed
            << ", \"failed\": " << counts[i].failed << ", \"groups\": " << counts[i].groups << "}";
    int not_checked = 0;
    for (const checked_program& c : run.programs) not_checked += c.not_checked;
    out << "],\n \"not_checked\": " << not_checked << ", \"passed\": " << counts.back().passed
        << ", \"failed\": " << counts.back().failed << "}\n";
}

}  // namespace check
