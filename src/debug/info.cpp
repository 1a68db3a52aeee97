/*
 * Gives each subprogram and cell kind its word as a view of a string literal, which stays valid
 * for the whole run.
 */
#include "debug/info.h"

namespace debug {

std::string_view kind_text(subprogram_kind k) {
    return k == subprogram_kind::function ? "function" : "procedure";
}

std::string_view kind_text(cell_kind k) {
    switch (k) {
    case cell_kind::variable: return "variable";
    case cell_kind::parameter: return "parameter";
    case cell_kind::result: return "result";
    case cell_kind::temporary: return "temporary";
    }
    return "variable";
}

}  // namespace debug
