// The habits of ordinary Pascal that this language does not share, as one
// line each saying what to write instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "explain/source_text.h"

// The hint for a syntax error at tokens[at], where the parse expected the
// token codes `expected`; empty when no habit fits.
std::string syntax_hint(const token_list& tokens, std::size_t at, const std::vector<int>& expected);

// A Pascal built-in or keyword this language lacks, spelt in any case: what
// to write instead, or empty.
std::string missing_builtin(std::string_view name);

// The name in `names` nearest to `name`, when it is close enough to be the
// one meant (a few edits, or the same letters in other cases); else empty.
std::string nearest_name(std::string_view name, const std::vector<std::string>& names);
