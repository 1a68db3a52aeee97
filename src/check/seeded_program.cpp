/*
 * Turns a seed into program text in one pass, generator to tokens to editable text, then applies
 * at most one kind of change chosen by the mode.
 */
#include "check/seeded_program.h"

#include "check/inject.h"

namespace check {

const char* mode_name(generation_mode mode) {
    switch (mode) {
    case generation_mode::valid: return "valid";
    case generation_mode::fault: return "fault";
    case generation_mode::mutate: return "mutate";
    }
    return "valid";
}

std::optional<generation_mode> mode_from_name(std::string_view name) {
    // Matching goes through mode_name, so both directions share one spelling; a new mode must be
    // added to this list too.
    for (generation_mode m : {generation_mode::valid, generation_mode::fault, generation_mode::mutate})
        if (name == mode_name(m)) return m;
    return std::nullopt;
}

generated_program generate_program(generation_mode mode, unsigned seed) {
    program_generator generator(seed);
    // Must run before structure() is read below, which describes the last generated program.
    joined_tokens tokens = join_tokens(generator.generate());
    generated_program g;
    g.name = std::string(mode_name(mode)) + "-" + std::to_string(seed);
    g.mode = mode;
    g.seed = seed;
    g.program = to_program_text(tokens, generator.structure());
    // A stream of its own, so the valid program underneath is the seed's.
    std::seed_seq sequence{seed, static_cast<unsigned>(mode)};
    // Mixing in the mode gives fault and mutate different draws for the same seed.
    std::mt19937 rng(sequence);
    if (mode == generation_mode::fault) g.change = inject_fault(g.program, tokens, generator.structure(), rng);
    if (mode == generation_mode::mutate) g.change = mutate_bytes(g.program, rng);
    return g;
}

}  // namespace check
