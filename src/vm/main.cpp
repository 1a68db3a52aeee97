// minipas-vm: loads an assembly file written by minipas and runs it, or
// compiles a PROG.pas in this process and runs that.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error; from
// source, minipas's status for a source it cannot open or compile.
#include <cstdio>
#include <iostream>
#include <string>

#include "errors/errors.h"
#include "main/compile.h"
#include "port/files.h"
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

bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Compiles in this process, writes the files asked for (what there is of
// them, even after a compile error, as minipas leaves them), then runs.
int run_source(const std::string& source, const vm::Options& opt, const vm::RunSettings& settings) {
    compilation c = compile_memory(source, true, !opt.listing_out.empty());
    for (auto [path, text] : {std::pair{&opt.asm_out, &c.assembly}, std::pair{&opt.listing_out, &c.listing}}) {
        if (!path->empty() && !write_file(*path, *text)) {
            std::cerr << "minipas-vm: cannot write " << *path << '\n';
            return 2;
        }
    }
    if (c.status != 0) {
        std::cerr << c.report << '\n';
        return c.status;
    }
    vm::SourceInfo info;
    info.lines = std::move(c.lines);
    for (const subprogram& sub : c.subprograms) info.kinds[sub.name] = sub.function ? "function" : "procedure";
    return vm::run_compiled(c.assembly, info, std::cin, std::cout, std::cerr, settings);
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

    vm::RunSettings settings;
    settings.config = opt.config;
    settings.trace = opt.trace;
    settings.stats = opt.stats;
    std::string text;
    if (opt.source()) {
        // As minipas says it: a trailing space and no file name.
        if (!read_file(opt.file, text)) {
            std::cerr << msg::cannot_open_input << '\n';
            return 1;
        }
        // Checked before anything is written, which would destroy the source.
        for (const std::string* out : {&opt.asm_out, &opt.listing_out}) {
            if (!out->empty() && same_file(opt.file.c_str(), out->c_str())) {
                std::cerr << msg::output_is_input << '\n';
                return 1;
            }
        }
        return run_source(text, opt, settings);
    }
    if (!read_file(opt.file, text)) {
        std::cerr << "minipas-vm: cannot read " << opt.file << '\n';
        return 2;
    }

    return vm::run_assembly(text, std::cin, std::cout, std::cerr, settings);
}
