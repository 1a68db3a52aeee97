// What a call error's one line leaves out, for the explanation after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "explain/source_text.h"

struct call_detail {
    std::optional<source_token> at;  // none: nothing found to add
    std::string text;                  // the error, said in full
    std::string hint;
};

// For the compile error `message` (a wrong argument count, a parameter
// mismatch, a subprogram used as a value) stopped at token `stop`.
call_detail explain_call(const std::string& message, const token_list& tokens, std::size_t stop);
