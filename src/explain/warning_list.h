// The warnings of one program as they are found, printed in the order of
// their places in the source whichever scan found them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explain/declarations.h"
#include "explain/source_text.h"

struct warning_list {
    struct entry {
        int line, column;
        std::string text;
    };
    std::vector<entry> entries;

    void add(const source_token& at, std::string text) { entries.push_back({at.line, at.column, std::move(text)}); }
    // "FILE:LINE:COLUMN: warning: TEXT" lines, by place.
    std::string lines(std::string_view file);
};

// The scans besides the light one in warnings.cpp, each adding what it finds.
void warn_subprograms(const token_list& tokens, const declarations& d, warning_list& out);
void warn_divisions(const token_list& tokens, const declarations& d, warning_list& out);
void warn_indentation(const token_list& tokens, warning_list& out);
