// Whole-compiler state, for running more than one compilation in a process.
#pragma once

// Puts every global of the scanner, parser, actions, emitter and symbol table
// back to its state at process start (the streams are left as they are).
void compiler_reset();
