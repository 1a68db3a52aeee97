/*
 * Looks up an instruction by linear search for its exact mnemonic.
 */
#include "isa/isa.h"

namespace isa {

const instruction* find(std::string_view name) {
    for (const instruction& in : detail::table)
        if (in.mnemonic == name) return &in;
    return nullptr;
}

}  // namespace isa
