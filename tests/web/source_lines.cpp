// Prints the compiler's source line record for each file named, one line of
// numbers per file, so the playground's test can hold the WebAssembly build's
// `lines` against the native build's.
#include <fstream>
#include <iostream>
#include <sstream>

#include "compiler/compile.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        if (!f) {
            std::cerr << "source_lines: cannot read " << argv[i] << '\n';
            return 2;
        }
        std::ostringstream text;
        text << f.rdbuf();
        compilation c = compile_memory(text.str(), {.record_lines = true});
        for (std::size_t k = 0; k < c.debug.lines.size(); ++k) std::cout << (k ? " " : "") << c.debug.lines[k];
        std::cout << '\n';
    }
    return 0;
}
