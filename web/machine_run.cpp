#include "machine_run.h"

#include <algorithm>
#include <sstream>

#include "vm/loader.h"
#include "vm/machine.h"

namespace web {

namespace {

std::string report(const std::string& message, int line) {
    return "Runtime error: " + message + " at line " + std::to_string(line) + "\n";
}

// "line 10: push.i #0  | [67108860]=0" -> {10, "[67108860]=0"}.
std::vector<step> parse_trace(const std::string& text) {
    std::vector<step> steps;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        step s;
        s.line = std::atoi(l.c_str() + 5);
        if (auto bar = l.find("  | "); bar != std::string::npos) s.wrote = l.substr(bar + 4);
        steps.push_back(std::move(s));
    }
    return steps;
}

// Runs once; throws nothing, the machine's error becomes the report.
int run_once(const vm::Program& prog, std::uint64_t max_steps, std::string_view input, std::string& out,
             std::string& err, std::ostream* trace, std::uint64_t& steps) {
    vm::Config cfg;
    cfg.max_steps = max_steps;
    std::istringstream in{std::string(input)};
    std::ostringstream os;
    int status = 0;
    {
        vm::Machine machine(prog, cfg, in, os, trace);
        try {
            machine.run();
        } catch (const vm::RunError& e) {
            err = report(e.message, e.line);
            status = 3;
        }
        steps = machine.steps();
    }
    out = os.str();
    return status;
}

}  // namespace

run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps) {
    run_result r;
    vm::Program prog;
    try {
        prog = vm::load_program(assembly);
    } catch (const vm::LoadError& e) {
        r.status = 3;
        r.err = report(e.message, e.line);
        return r;
    }
    // The traced run stops where the trace would; a program that goes on
    // past it runs again untraced for its output and its end.
    std::uint64_t limit = std::min(max_steps, trace_limit);
    std::ostringstream trace;
    std::uint64_t steps = 0;
    r.status = run_once(prog, limit, input, r.out, r.err, &trace, steps);
    r.trace = parse_trace(trace.str());
    if (r.status != 0 && steps == limit && limit < max_steps) {
        r.err.clear();
        r.status = run_once(prog, max_steps, input, r.out, r.err, nullptr, steps);
    }
    return r;
}

}  // namespace web
