// minipas-vm: loads an assembly file written by minipas and runs it.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vm/loader.h"
#include "vm/machine.h"
#include "vm/options.h"

namespace {

int report(const std::string& message, int line) {
    std::cerr << "Runtime error: " << message << " at line " << line << '\n';
    return 3;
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

    std::ifstream file(opt.file, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        std::cerr << "minipas-vm: cannot read " << opt.file << '\n';
        return 2;
    }

    vm::Program prog;
    try {
        prog = vm::load_program(text.view());
    } catch (const vm::LoadError& e) {
        return report(e.message, e.line);
    }

    int status = 0;
    auto start = std::chrono::steady_clock::now();
    vm::Machine machine(prog, opt.config, std::cin, std::cout, opt.trace ? &std::cerr : nullptr);
    try {
        machine.run();
    } catch (const vm::RunError& e) {
        status = report(e.message, e.line);
    }
    if (opt.stats) {
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char rate[64];
        std::snprintf(rate, sizeof rate, "%.3f s, %.1f million instructions/s", secs,
                      secs > 0 ? static_cast<double>(machine.steps()) / secs / 1e6 : 0.0);
        std::cerr << "minipas-vm: " << machine.steps() << " instructions executed in " << rate << '\n';
    }
    return status;
}
