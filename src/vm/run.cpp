#include "vm/run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "vm/loader.h"
#include "vm/trace.h"

namespace vm {

namespace {

// Line 0: an error of the whole file, with no line to name.
int report(std::ostream& err, const std::string& message, int line) {
    err << "Runtime error: " << message;
    if (line > 0) err << " at line " << line;
    err << '\n';
    return 3;
}

int report(std::ostream& err, const Program& prog, const RunError& e) {
    err << "Runtime error: " << e.message << " at " << where(prog, prog.code[static_cast<std::size_t>(e.at)])
        << '\n';
    return 3;
}

// Both the trace and a caller's observer see every step.
class Both : public StepObserver {
public:
    Both(StepObserver& a, StepObserver& b) : a_(a), b_(b) {}
    void step(const Step& s) override {
        a_.step(s);
        b_.step(s);
    }

private:
    StepObserver& a_;
    StepObserver& b_;
};

void print_stats(std::ostream& err, std::uint64_t steps, double wall, double cpu) {
    auto rate = [&](double secs) { return secs > 0 ? static_cast<double>(steps) / secs / 1e6 : 0.0; };
    char text[160];
    std::snprintf(text, sizeof text, "%.3f s (%.3f s CPU), %.1f million instructions/s (%.1f per CPU second)",
                  wall, cpu, rate(wall), rate(cpu));
    err << "minipas-vm: " << steps << " instructions executed in " << text << '\n';
}

}  // namespace

int run_assembly(std::string_view text, std::istream& in, std::ostream& out, std::ostream& err,
                 const RunSettings& settings) {
    Program prog;
    try {
        prog = load_program(text);
    } catch (const LoadError& e) {
        return report(err, e.message, e.line);
    }
    return run_program(prog, in, out, err, settings);
}

int run_program(const Program& prog, std::istream& in, std::ostream& out, std::ostream& err,
                const RunSettings& settings) {
    TracePrinter printer(prog, err);
    StepObserver* observer = settings.observer;
    Both both(printer, settings.observer ? *settings.observer : printer);
    if (settings.trace) observer = settings.observer ? &both : static_cast<StepObserver*>(&printer);

    int status = 0;
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    Machine machine(prog, settings.config, in, out, observer);
    try {
        machine.run();
    } catch (const RunError& e) {
        status = report(err, prog, e);
    }
    if (settings.stats) {
        // CPU time as well as wall time: on a busy machine only the former
        // says how fast the interpreter is.
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        print_stats(err, machine.steps(), wall, cpu);
    }
    return status;
}

int run_compiled(const compilation& c, std::istream& in, std::ostream& out, std::ostream& err,
                 const RunSettings& settings) {
    Program prog;
    try {
        prog = load_program(c.assembly);
    } catch (const LoadError& e) {
        return report(err, e.message, e.line);
    }
    prog.from_source = true;
    for (Instr& i : prog.code) {
        auto at = static_cast<std::size_t>(i.line) - 1;
        i.source = at < c.lines.size() ? c.lines[at] : 0;
    }
    return run_program(prog, in, out, err, settings);
}

int run_source(std::string_view source, std::istream& in, std::ostream& out, std::ostream& err,
               const RunSettings& settings) {
    compilation c = compile_memory(source, true);
    if (c.status != 0) {
        err << c.report << '\n';
        return c.status;
    }
    return run_compiled(c, in, out, err, settings);
}

}  // namespace vm
