/*
 * Runs a program on the given streams and turns the outcome into text on the error stream and an
 * exit status: 0 for a normal end, 3 for an error, 130 for an interrupt. run_assembly() and
 * run_compiled() load assembly text and hand the result to run_program(), which guards
 * run_loaded() against running out of memory. run_loaded() connects the observers, drives the
 * machine and picks the report.
 */
#include "vm/run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "vm/clip.h"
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

// One line of the call chain: the subprogram a call entered, and where.
std::string called(const program& prog, std::int32_t call) {
    const instruction& in = prog.code[static_cast<std::size_t>(call)];
    auto name = prog.callee.find(call);
    std::string who = name == prog.callee.end() ? std::string("?") : clip(name->second);
    if (auto k = prog.kind.find(who); k != prog.kind.end()) who = std::string(debug::kind_text(k->second)) + " " + who;
    // In a program compiled from source, a call with a source line is placed by that line alone; a
    // source of 0 means it has none, and where() describes the place instead.
    std::string at = !prog.from_source || in.source == 0 ? where(prog, in) : "line " + std::to_string(in.source);
    return "  in " + who + ", called at " + at + "\n";
}

// The active subprograms innermost first.  Endless recursion would list
// millions: the ten innermost and ten outermost do.
void calls(std::ostream& err, const program& prog, const stop& e) {
    constexpr std::size_t ends = 10;
    const std::size_t n = e.calls.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With 25 calls, i runs from 0 to 9 and prints calls[24] down to calls[15]; then 5 more
        // are reported and i jumps to 15, which prints calls[9] down to calls[0]. Up to 20 calls
        // are listed in full.
        if (n > 2 * ends && i == ends) {
            err << "  ... " << n - 2 * ends << " more calls\n";
            i = n - ends;
        }
        err << called(prog, e.calls[n - 1 - i]);
    }
    err << "  in the main program\n";
}

// The error line, then the call chain.
int report(std::ostream& err, const program& prog, const stop& e) {
    err << "Runtime error: " << e.message << " at " << where(prog, prog.code[static_cast<std::size_t>(e.at)])
        << '\n';
    calls(err, prog, e);
    return 3;
}

// Ctrl-C: where the run was, as for an error, and how far it had come.
int report_interrupt(std::ostream& err, const program& prog, const stop& e, std::uint64_t steps) {
    err << "Interrupted at " << where(prog, prog.code[static_cast<std::size_t>(e.at)]) << " after " << steps
        << " steps\n";
    calls(err, prog, e);
    // 128 plus 2, the number of SIGINT, as shells report a process ended by Ctrl-C.
    return 130;
}

// Both the trace and a caller's observer see every step.
class both_observers : public step_observer {
public:
    both_observers(step_observer& a, step_observer& b) : a_(a), b_(b) {}
    void step(const step_record& s) override {
        a_.step(s);
        b_.step(s);
    }

private:
    step_observer& a_;
    step_observer& b_;
};

void print_stats(std::ostream& err, std::uint64_t steps, double wall, double cpu) {
    // A run too short for the clock can measure 0 seconds; the rate is then 0 and nothing is
    // divided by zero. 5000000 steps in 2 seconds give 2.5.
    auto rate = [&](double secs) { return secs > 0 ? static_cast<double>(steps) / secs / 1e6 : 0.0; };
    char text[160];
    std::snprintf(text, sizeof text,
                  "%.3f s (%.3f s CPU), %.1f million instructions per second, "
                  "%.1f million instructions per CPU second",
                  wall, cpu, rate(wall), rate(cpu));
    err << "minipas-vm: " << steps << " instructions executed in " << text << '\n';
}

}  // namespace

// Declared ahead because run_program() calls it before its definition.
int run_loaded(const program& prog, std::istream& in, std::ostream& out, std::ostream& err,
               const run_settings& settings);

int run_assembly(std::string_view text, std::istream& in, std::ostream& out, std::ostream& err,
                 const run_settings& settings) {
    program prog;
    try {
        prog = load_program(text);
    } catch (const stop& e) {
        return report(err, e.message, e.line);
    } catch (const std::bad_alloc&) {
        return report(err, "out of memory", 0);
    }
    return run_program(prog, in, out, err, settings);
}

int run_program(const program& prog, std::istream& in, std::ostream& out, std::ostream& err,
                const run_settings& settings) {
    try {
        return run_loaded(prog, in, out, err, settings);
    } catch (const std::bad_alloc&) {
        // Memory for the machine, its call record or a trace line.
        out.flush();
        return report(err, "out of memory", 0);
    }
}

int run_loaded(const program& prog, std::istream& in, std::ostream& out, std::ostream& err,
               const run_settings& settings) {
    trace_printer printer(prog, err);
    step_observer* observer = settings.observer;
    // A reference cannot be null, so the printer fills the second place when the caller has no
    // observer; the pair is used only when there is one.
    both_observers both(printer, settings.observer ? *settings.observer : printer);
    if (settings.trace) observer = settings.observer ? &both : static_cast<step_observer*>(&printer);

    int status = 0;
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    // Built outside the try block because the handler and the statistics still ask it for steps()
    // after a stop. The clocks have started already, so its construction is timed too.
    machine m(prog, settings.config, in, out, observer);
    try {
        m.run();
    } catch (const stop& e) {
        if (m.interrupted()) {
            status = report_interrupt(err, prog, e, m.steps());
        } else {
            status = report(err, prog, e);
            if (settings.observer) settings.observer->failed(e, prog);
        }
    }
    if (settings.stats) {
        // CPU time as well as wall time: on a busy machine only the former
        // says how fast the interpreter is.
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        print_stats(err, m.steps(), wall, cpu);
    }
    return status;
}

int run_compiled(std::string_view assembly, const debug::info& source, std::istream& in, std::ostream& out,
                 std::ostream& err, const run_settings& settings) {
    program prog;
    try {
        prog = load_program(assembly);
    } catch (const stop& e) {
        return report(err, e.message, e.line);
    } catch (const std::bad_alloc&) {
        return report(err, "out of memory", 0);
    }
    // The loader is given only assembly text, so what the compile knows of the source is added
    // here, before the run starts.
    prog.from_source = true;
    prog.kind = source.kinds;
    prog.scopes = source.scopes;
    for (instruction& i : prog.code) {
        // Assembly lines count from 1, source.lines from 0. A line of 0 wraps to the largest
        // size_t, fails the bound test and gets source 0, meaning no source line.
        auto at = static_cast<std::size_t>(i.line) - 1;
        i.source = at < source.lines.size() ? source.lines[at] : 0;
    }
    if (settings.checked) prepare_checks(prog, source.notes);
    return run_program(prog, in, out, err, settings);
}

}  // namespace vm
