// A message of the explanations or the warnings as data: its kind, its place,
// its text and the source lines it shows, for a caller that places it
// itself (the playground marks the line); and the one formatter that makes
// of them the lines minipas-vm prints.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class diagnostic_kind { error, warning, note, hint };

// "error", "warning", "note", "hint".
std::string_view kind_word(diagnostic_kind k);

struct shown_line {
    int number = 0;  // from 1
    std::string text;  // without its end of line
};

struct diagnostic {
    diagnostic(diagnostic_kind k, int l, int c, std::string t) : kind(k), line(l), column(c), text(std::move(t)) {}

    diagnostic_kind kind;
    // From 1, the column in bytes; a hint's are those of the message it
    // follows.
    int line, column;
    std::string text;
    // The source lines shown under it, the last one at `line`, with a caret
    // under `column` of that line and '~' for the rest of `caret_width`
    // bytes; none for a warning or a hint.
    std::vector<shown_line> shown;
    int caret_width = 1;
};

// Line `line` of the source under d, after the line before it when
// `with_previous` and that line holds more than blanks; the caret
// `width` bytes wide, at least 1.
void show_source(diagnostic& d, std::string_view source, int width, bool with_previous = false);

// The lines of the messages in their order, the source named `file`: each
// "FILE:LINE:COLUMN: KIND: TEXT" and the lines it shows,
//     6 |   begin
//       |   ^~~~~
// and a hint as "  hint: TEXT".
std::string diagnostic_text(const std::vector<diagnostic>& all, std::string_view file);
