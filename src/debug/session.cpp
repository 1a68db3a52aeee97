#include "debug/session.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "debug/cells.h"
#include "explain/explain.h"
#include "main/compile.h"
#include "vm/run.h"
#include "vm/words.h"

namespace debug {

namespace {

step_kind kind_of(const vm::step_record& s) {
    if (s.index == 0 && s.instr.op == vm::opcode::jump) return step_kind::opening;
    switch (s.instr.op) {
    case vm::opcode::call: return step_kind::call;
    case vm::opcode::enter: return step_kind::enter;
    case vm::opcode::ret: return step_kind::ret;
    default: return step_kind::other;
    }
}

// Keeps trace_limit steps, the machine's state before the first of them,
// and the count of all steps.
class kept_steps : public vm::step_observer {
public:
    kept_steps(run_result& r, const window& w) : r_(r), w_(w) { r_.start = w.from; }
    void step(const vm::step_record& s) override {
        if (r_.trace.size() >= trace_limit) return;
        debug::step k;
        k.line = s.instr.line;
        k.wrote = std::string(s.wrote);
        k.source = s.instr.source;
        k.cell = static_cast<double>(s.cell);
        k.value = s.real ? s.rvalue : s.ivalue;
        k.fp = s.bp;
        k.out = static_cast<double>(s.output);
        r_.trace.push_back(std::move(k));
    }

    void resume(const vm::machine_state& m) override {
        const std::size_t n = m.calls.size();
        bool call_pending = false, return_pending = false;
        if (n > 0) {
            const vm::instruction& call = m.code[static_cast<std::size_t>(m.calls[n - 1])];
            call_pending = call.a.ival == m.next;
            return_pending = m.code[static_cast<std::size_t>(m.next)].op == vm::opcode::ret;
        }
        auto word = [&](std::int64_t a) -> std::int64_t {
            if (a < 0 || static_cast<std::uint64_t>(a) + 4 > m.size) return -1;
            return vm::load_int(m.memory + a);
        };
        std::vector<std::int64_t> fps = frame_pointers(n, call_pending, return_pending, m.sp, m.bp, word);
        r_.frames.assign(n, frame_at{});
        for (std::size_t i = 0; i < n; ++i) {
            const vm::instruction& call = m.code[static_cast<std::size_t>(m.calls[i])];
            r_.frames[i] = {call.line, call.source, static_cast<double>(fps[i])};
        }
        auto bytes = [&](std::uint64_t from, std::uint64_t to) {
            to = std::min(to, m.size);
            return from < to ? std::string(reinterpret_cast<const char*>(m.memory) + from, to - from) : std::string();
        };
        r_.globals = bytes(0, w_.global_bytes);
        // The innermost frame's cells may lie below SP just after leave.
        std::uint64_t sp = static_cast<std::uint64_t>(m.sp);
        std::uint64_t below = w_.local_bytes + 16;
        r_.stack_base = sp > below ? sp - below : 0;
        r_.stack = bytes(r_.stack_base, m.size);
    }

    void finished(std::uint64_t steps) override { r_.steps = steps; }

    void failed(const vm::stop& e, const vm::program& prog) override {
        failure& f = r_.error;
        f.failed = true;
        f.message = e.message;
        f.line = e.line;
        if (e.at >= 0) f.source = prog.code[static_cast<std::size_t>(e.at)].source;
        f.step_limit = e.step_limit;
        for (std::int32_t call : e.calls) {
            const vm::instruction& in = prog.code[static_cast<std::size_t>(call)];
            auto callee = prog.callee.find(call);
            f.chain.push_back({in.line, in.source, callee == prog.callee.end() ? std::string() : callee->second});
        }
    }

private:
    run_result& r_;
    window w_;
};

// Watches for the step a search looks for, and ends the run by throwing
// where it was found: nothing after it is needed.  Searching back, it keeps
// the last one found and throws at the step `until`.
class step_seeker : public vm::step_observer {
public:
    struct found {
        std::int64_t step;
    };
    step_seeker(std::uint64_t first, std::uint64_t from, const seek_target& target, bool back = false,
                std::uint64_t until = 0)
        : next_(first), from_(from), until_(until), back_(back), target_(target) {}
    void resume(const vm::machine_state& m) override { rule_.emplace(target_, m.calls.size()); }
    void step(const vm::step_record& s) override {
        if (!rule_) rule_.emplace(target_, 0);
        const std::uint64_t at = next_++;
        if (back_ && at >= until_) throw found{last_};
        const line_step here{s.instr.source, kind_of(s)};
        if (at >= from_ && rule_->wanted(here)) {
            if (!back_) throw found{static_cast<std::int64_t>(at)};
            last_ = static_cast<std::int64_t>(at);
        }
        rule_->pass(here);
    }

    // What a run that ended without throwing found.
    std::int64_t unthrown() const { return back_ ? last_ : -1; }

private:
    std::uint64_t next_;
    std::uint64_t from_;
    std::uint64_t until_;
    bool back_;
    std::int64_t last_ = -1;
    const seek_target& target_;
    std::optional<line_seeker> rule_;
};

// Runs the source with `seek` watching from step `first` on.
std::int64_t run_seeking(std::string_view source, std::string_view input, std::uint64_t max_steps,
                         std::uint64_t first, step_seeker& seek) {
    // Checked as the run itself is, so a search ends where the run does.
    compilation c = compile_memory(source, true, false, true);
    if (c.status != 0) return -1;
    vm::run_settings settings;
    settings.config.max_steps = max_steps;
    settings.config.output_limit = output_cap;
    settings.config.observed_from = first;
    settings.observer = &seek;
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    try {
        vm::run_compiled(c.assembly, c.debug, in, out, err, settings);
    } catch (const step_seeker::found& f) {
        return f.step;
    }
    return seek.unthrown();
}

}  // namespace

std::int64_t seek_step(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t from,
                       const seek_target& target) {
    const std::uint64_t first = from > 0 ? from - 1 : 0;
    step_seeker seek(first, from, target);
    return run_seeking(source, input, max_steps, first, seek);
}

std::int64_t seek_back(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t before,
                       const seek_target& target) {
    step_seeker seek(0, 0, target, true, before);
    return run_seeking(source, input, max_steps, 0, seek);
}

namespace {

vm::run_settings settings_for(std::uint64_t max_steps, vm::step_observer* keep, std::uint64_t from = 0) {
    vm::run_settings settings;
    settings.config.max_steps = max_steps;
    settings.config.output_limit = output_cap;
    // Only the steps kept are watched; the rest run at the machine's speed.
    settings.config.observed_steps = trace_limit;
    settings.config.observed_from = from;
    settings.observer = keep;
    return settings;
}

}  // namespace

run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps) {
    run_result r;
    kept_steps keep(r, window{});
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    r.status = vm::run_assembly(assembly, in, out, err, settings_for(max_steps, &keep));
    r.out = out.str();
    r.err = err.str();
    return r;
}

run_result run_source(std::string_view source, std::string_view input, std::uint64_t max_steps,
                      const window& from) {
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
    // read or write alone: refused before the run, as minipas-vm does.
    if (std::string bare = bare_read_write(source, "program.pas"); !bare.empty()) {
        r.status = 3;
        r.err = warned + bare;
        return r;
    }
    kept_steps keep(r, from);
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    r.status = vm::run_compiled(c.assembly, c.debug, in, out, err, settings_for(max_steps, &keep, from.from));
    r.out = out.str();
    r.err = warned + err.str();
    return r;
}

}  // namespace debug
