#include "machine_run.h"

#include <sstream>

#include "main/compile.h"
#include "explain/explain.h"
#include "vm/from_source.h"
#include "vm/run.h"

namespace web {

namespace {

// Keeps the first trace_limit steps; the machine tells of no more.
class first_steps : public vm::step_observer {
public:
    explicit first_steps(std::vector<web::step>& steps) : steps_(steps) {}
    void step(const vm::step_record& s) override {
        if (steps_.size() >= trace_limit) return;
        web::step k;
        k.line = s.instr.line;
        k.wrote = std::string(s.wrote);
        k.source = s.instr.source;
        k.cell = static_cast<double>(s.cell);
        k.value = s.real ? s.rvalue : s.ivalue;
        k.fp = s.bp;
        k.out = static_cast<double>(s.output);
        steps_.push_back(std::move(k));
    }

private:
    std::vector<web::step>& steps_;
};

vm::run_settings settings_for(std::uint64_t max_steps, vm::step_observer* keep) {
    vm::run_settings settings;
    settings.config.max_steps = max_steps;
    settings.config.output_limit = output_cap;
    // Only the steps kept are watched; the rest run at the machine's speed.
    settings.config.observed_steps = trace_limit;
    settings.observer = keep;
    return settings;
}

}  // namespace

run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps) {
    run_result r;
    first_steps keep(r.trace);
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    r.status = vm::run_assembly(assembly, in, out, err, settings_for(max_steps, &keep));
    r.out = out.str();
    r.err = err.str();
    return r;
}

run_result run_source(std::string_view source, std::string_view input, std::uint64_t max_steps) {
    run_result r;
    // With the storage map, which the checks name cells by.
    compilation c = compile_memory(source, true, false, true);
    // As minipas-vm says it: the compile error and its explanation, or the
    // warnings before the run, for the source named program.pas.
    if (c.status != 0) {
        r.status = c.status;
        r.err = c.report + "\n" + explain(c, source, "program.pas");
        return r;
    }
    std::string warned = warnings(source, "program.pas");
    vm::source_info info = vm::source_info_of(c);
    first_steps keep(r.trace);
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    r.status = vm::run_compiled(c.assembly, info, in, out, err, settings_for(max_steps, &keep));
    r.out = out.str();
    r.err = warned + err.str();
    return r;
}

}  // namespace web
