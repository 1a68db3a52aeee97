// minipas-vm: loads an assembly file written by minipas and runs it.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error.
#include <chrono>
#include <cstdio>
#include <ctime>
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
    std::clock_t cpu_start = std::clock();
    vm::Machine machine(prog, opt.config, std::cin, std::cout, opt.trace ? &std::cerr : nullptr);
    try {
        machine.run();
    } catch (const vm::RunError& e) {
        status = report(e.message, e.line);
    }
    if (opt.stats) {
        // CPU time as well as wall time: on a busy machine only the former
        // says how fast the interpreter is.
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        auto rate = [&](double secs) { return secs > 0 ? static_cast<double>(machine.steps()) / secs / 1e6 : 0.0; };
        char text[160];
        std::snprintf(text, sizeof text,
                      "%.3f s (%.3f s CPU), %.1f million instructions/s (%.1f per CPU second)", wall, cpu,
                      rate(wall), rate(cpu));
        std::cerr << "minipas-vm: " << machine.steps() << " instructions executed in " << text << '\n';
    }
    return status;
}
