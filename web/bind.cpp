// The module's two calls, compile and run, as JavaScript sees them.
#include <emscripten/bind.h>

#include <cmath>
#include <limits>

#include "machine_run.h"
#include "main/compile.h"

using emscripten::val;

namespace {

// As `minipas SOURCE out.asm`: status, file, standard output, standard error,
// and the source line of each line of the file (0 for none).  A compile
// error also comes as data: its message and its line (0 for any other stop).
val compile_source(const std::string& source) {
    compilation c = compile_memory(source, true);
    val lines = val::array();
    for (int line : c.lines) lines.call<void>("push", line);
    val r = val::object();
    r.set("status", c.status);
    r.set("assembly", c.assembly);
    r.set("listing", c.listing);
    r.set("stderr", c.report.empty() ? std::string() : c.report + "\n");
    r.set("message", c.message);
    r.set("errorLine", c.line);
    r.set("lines", lines);
    return r;
}

// As `minipas-vm --max-steps N` with `input` on standard input; no limit
// when `max_steps` is undefined, null or infinite.
val run(const std::string& assembly, const std::string& input, val max_steps) {
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    if (!max_steps.isUndefined() && !max_steps.isNull()) {
        double n = max_steps.as<double>();
        if (!(n >= 0)) n = 0;
        if (n < 1.8e19) limit = static_cast<std::uint64_t>(n);
    }
    web::run_result res = web::run_machine(assembly, input, limit);
    val trace = val::array();
    for (const web::step& s : res.trace) {
        val step = val::object();
        step.set("line", s.line);
        step.set("wrote", s.wrote);
        trace.call<void>("push", step);
    }
    val r = val::object();
    r.set("status", res.status);
    r.set("stdout", res.out);
    r.set("stderr", res.err);
    r.set("trace", trace);
    return r;
}

}  // namespace

EMSCRIPTEN_BINDINGS(minipas) {
    emscripten::function("compile", &compile_source);
    emscripten::function("run", &run);
}
