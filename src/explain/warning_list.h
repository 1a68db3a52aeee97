// The warnings of one program as they are found, printed in the order of
// their places in the source whichever scan found them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explain/declarations.h"
#include "explain/diagnostic.h"
#include "explain/source_text.h"

struct warning_list {
    std::vector<diagnostic> entries;

    void add(const source_token& at, std::string text) {
        entries.emplace_back(diagnostic_kind::warning, at.line, at.column, std::move(text));
    }
    // The warnings by place, leaving the list empty.
    std::vector<diagnostic> take();
};

// The scans besides the light one in warnings.cpp, each adding what it finds.
void warn_subprograms(const token_list& tokens, const declarations& d, warning_list& out);
void warn_divisions(const token_list& tokens, const declarations& d, warning_list& out);
void warn_indentation(const token_list& tokens, warning_list& out);
