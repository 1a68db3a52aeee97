// minipas-vm: loads an assembly file written by minipas and runs it.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error.
#include <fstream>
#include <iostream>
#include <sstream>

#include "vm/options.h"
#include "vm/run.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    vm::Options opt;
    try {
        opt = vm::parse_options(argc, argv);
    } catch (const vm::UsageError& e) {
        std::cerr << "minipas-vm: " << e.message << '\n' << vm::usage_text;
        return 2;
    }
    if (opt.help) {
        std::cout << vm::usage_text;
        return 0;
    }

    std::ifstream file(opt.file, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        std::cerr << "minipas-vm: cannot read " << opt.file << '\n';
        return 2;
    }

    vm::RunSettings settings;
    settings.config = opt.config;
    settings.trace = opt.trace;
    settings.stats = opt.stats;
    return vm::run_assembly(text.view(), std::cin, std::cout, std::cerr, settings);
}
