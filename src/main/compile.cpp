#include "main/compile.h"

#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "parser/actions.h"
#include "parser/shared.h"
#include "parser/tokens.h"

void reset_translation_state() {
    global = true;
    addmode = false;
    decl.clear();
    declentry = entry{};
    startlabel = 0;
    params.clear();
    compoundstack.clear();
    arguments.clear();
    argument_lists.clear();
    labsuffix = tempsuffix = minaddr = lastminaddr = 0;
    generatemem = false;
    storage.clear();
}

void compiler_reset() {
    parserlex_destroy();
    lineno = 1;
    parserlval = 0;
    parserchar = no_token;
    reset_translation_state();
    symtab.clear();
}
