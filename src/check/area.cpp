/*
 * Files a program under one of a fixed set of named areas. A bundled case is matched by its own
 * area text. A generated one goes by its mode first, then by its list of differences, and the
 * first assembly difference passes its line to area_of_instruction, which judges by label or
 * operation name.
 */
#include "check/area.h"

#include "codegen/alloc.h"

namespace check {

namespace {

const std::string scanning = "scanning", declarations = "declarations and listing", expressions = "expressions",
                  statements = "statements", calls = "calls", errors = "errors", whole = "whole programs";

}  // namespace

const std::vector<std::string>& area_names() {
    static const std::vector<std::string> names = {scanning, declarations, expressions, statements, calls, errors, whole};
    return names;
}

std::string area_of_case(std::string_view case_area) {
    for (const std::string& a : area_names())
        if (case_area == a) return a;
    return whole;
}

std::string area_of_instruction(std::string_view text, int line) {
    // The test of the first byte keeps an indented line that happens to end in a colon from being
    // read as a label.
    if (!text.empty() && text.back() == ':' && text.front() != ' ') {
        std::string_view label = text.substr(0, text.size() - 1);
        if (label == "lab0") return declarations;  // where the main program starts
        return is_label_name(label) ? statements : calls;  // a subprogram starts at its own name
    }
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return statements;
    // The name stops at a dot or blank: "  add.i" gives start 2 and "add". With neither, the npos
    // count is cut to the rest of the text.
    std::string_view op = text.substr(start, text.find_first_of(". ", start) - start);
    // The program's frame: the jump to the main program and its end.
    if ((line == 1 && op == "jump") || op == "exit") return declarations;
    for (const char* o : {"call", "push", "incsp", "enter", "leave", "return", "read", "write"})
        if (op == o) return calls;
    for (const char* o : {"add", "sub", "mul", "div", "mod", "and", "or", "inttoreal", "realtoint", "jne", "jg", "jge",
                          "jl", "jle"})
        if (op == o) return expressions;
    return statements;  // mov, jump, je
}

std::string area_of_generated(generation_mode mode, const std::vector<difference>& differences,
                              std::string_view minipas_assembly) {
    if (mode == generation_mode::fault) return errors;
    if (mode == generation_mode::mutate) return scanning;
    if (differences.empty()) return whole;
    bool listing = false;
    for (const difference& d : differences) {
        if (d.which == part::file_missing) {
            std::string_view first = minipas_assembly.substr(0, minipas_assembly.find('\n'));
            // Empty text needs its own answer here, since area_of_instruction would call it
            // statements.
            return first.empty() ? declarations : area_of_instruction(first, 1);
        }
        if (d.which == part::assembly) {
            // minipas has no line here when its assembly ends first, so the candidate's extra line
            // is classified instead.
            const text_line& l = d.at.minipas.present ? d.at.minipas : d.at.yours;
            return area_of_instruction(l.text, d.at.line);
        }
        // Only remembered, because an assembly difference later in the list still decides.
        listing = listing || d.which == part::listing;
    }
    return listing ? declarations : errors;
}

}  // namespace check
