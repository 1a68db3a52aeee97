// Turning a valid generated program into one that is wrong on purpose.
#pragma once

#include <random>
#include <string>

#include "check/random_program.h"
#include "check/editable_text.h"

namespace check {

// Injects one fault that every compiler must report as an error: a name
// nobody declared, one argument too many, a whole array used as a value, or a
// missing keyword or punctuation token.  `program` is the joined `tokens`;
// returns what was done, with its line.
std::string inject_fault(program_text& program, const joined_tokens& tokens, const program_structure& shape,
                         std::mt19937& rng);

// Deletes, inserts or replaces one to three bytes, mostly ones that mean
// something to the scanner, sometimes any byte at all.  Returns what changed.
std::string mutate_bytes(program_text& program, std::mt19937& rng);

}  // namespace check
