#include "machine_run.h"

#include <sstream>

#include "vm/run.h"

namespace web {

namespace {

// Keeps the first trace_limit steps; later ones are let go as they come.
class FirstSteps : public vm::StepObserver {
public:
    explicit FirstSteps(std::vector<web::step>& steps) : steps_(steps) {}
    void step(const vm::Step& s) override {
        if (steps_.size() < trace_limit) steps_.push_back(web::step{s.instr.line, std::string(s.wrote)});
    }

private:
    std::vector<web::step>& steps_;
};

}  // namespace

run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps) {
    run_result r;
    FirstSteps keep(r.trace);
    vm::RunSettings settings;
    settings.config.max_steps = max_steps;
    settings.config.output_limit = output_cap;
    settings.observer = &keep;
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    r.status = vm::run_assembly(assembly, in, out, err, settings);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace web
