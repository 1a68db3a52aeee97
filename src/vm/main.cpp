// minipas-vm: loads an assembly file written by minipas and runs it.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error.
#include <cstdio>
#include <iostream>
#include <string>

#include "vm/options.h"
#include "vm/run.h"

namespace {

// The whole file; false when it cannot be opened or a read fails.  An empty
// file reads fine: whether it is a program is the loader's business.
bool read_file(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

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

    std::string text;
    if (!read_file(opt.file, text)) {
        std::cerr << "minipas-vm: cannot read " << opt.file << '\n';
        return 2;
    }

    vm::RunSettings settings;
    settings.config = opt.config;
    settings.trace = opt.trace;
    settings.stats = opt.stats;
    return vm::run_assembly(text, std::cin, std::cout, std::cerr, settings);
}
