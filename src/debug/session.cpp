/*
 * Runs a program with an observer attached to the machine and turns what the observer is told into
 * numbers. For a run, one observer fills a run_result in place: its calls and starting cells on
 * resuming, then one trace entry a step, then the step count or the failure. For a search, another
 * feeds each step to a step_search and leaves the run by an exception once that is decided. Both
 * number steps from the run's beginning, so the first step an observer is told to expect must
 * equal the observed_from in the machine's settings.
 */
#include "debug/session.h"

#include <optional>
#include <sstream>
#include <unordered_map>

#include "debug/cells.h"
#include "explain/explain.h"
#include "compiler/compile.h"
#include "vm/run.h"
#include "vm/words.h"

namespace debug {

namespace {

// Only a jump at index 0 is the opening; a jump later in the run, such as a loop's, is `other`.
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
// and the count of all steps; follows the calls to name each cell written
// and to tell the call each step runs in, each call's callee read from
// `callees` (see debug::callees).
class kept_steps : public vm::step_observer {
public:
    // All but the window are held by reference, so the result, the scopes and the callees must
    // outlive this object; both run functions declare them before it.
    kept_steps(run_result& r, const window& w, const std::vector<storage_scope>& scopes,
               const std::vector<std::string>& callees)
        : r_(r), w_(w), scopes_(scopes), callees_(callees), names_(scopes) {
        r_.start = w.from;
    }
    void step(const vm::step_record& s) override {
        // Returning before follow() freezes the calls together with the trace, so the call records
        // never run ahead of the last step kept.
        if (r_.trace.size() >= trace_limit) return;
        const step_kind kind = kind_of(s);
        // Must come before the push below, since it takes trace.size() as this step's place, and
        // before the name lookup and `frame`, which describe the state after the step.
        follow(kind, s);
        debug::step k;
        k.line = s.instr.line;
        if (w_.words) k.wrote = std::string(s.wrote);
        k.source = s.instr.source;
        k.cell = static_cast<double>(s.cell);
        k.real = s.real;
        k.value = s.real ? s.rvalue : s.ivalue;
        if (s.cell >= 0 && !scopes_.empty()) k.name = name_index(names_.name(s.cell));
        k.fp = s.bp;
        k.sp = s.sp;
        k.regs = s.regs;
        k.out = static_cast<double>(s.output);
        k.kind = kind;
        // A plain cast: the machine's event values and step_event must keep the same numbering.
        k.event = static_cast<step_event>(s.event);
        k.stop = may_stop(line_step{s.instr.source, kind});
        k.frame = current_;
        r_.trace.push_back(std::move(k));
    }

    // Rebuilds what follow() would have left had it watched from the first step: the call records,
    // the frames names_ knows and the active call.
    void resume(const vm::machine_state& m) override {
        const std::size_t n = m.calls.size();
        bool call_pending = false, return_pending = false;
        if (n > 0) {
            const vm::instruction& call = m.code[static_cast<std::size_t>(m.calls[n - 1])];
            // True when the next instruction is the innermost call's own target, so that call's
            // enter is still to run.
            call_pending = call.a.ival == m.next;
            return_pending = m.code[static_cast<std::size_t>(m.next)].op == vm::opcode::ret;
        }
        // Reads a word of memory, or gives -1 where its four bytes do not all fit: with a size of
        // 100, address 96 is read and 97 is not.
        auto word = [&](std::int64_t a) -> std::int64_t {
            if (a < 0 || static_cast<std::uint64_t>(a) + 4 > m.size) return -1;
            return vm::load_int(m.memory + a);
        };
        std::vector<std::int64_t> fps = frame_pointers(n, call_pending, return_pending, m.sp, m.bp, word);
        for (std::size_t i = 0; i < n; ++i) {
            const vm::instruction& call = m.code[static_cast<std::size_t>(m.calls[i])];
            const std::string& callee = callee_at(call.line);
            // A negative frame pointer marks a call whose enter is still to come: it gets -2, and
            // follow() fills in both fields when that enter runs. The parent is the call before
            // it, -1 for the outermost.
            r_.calls.push_back({static_cast<int>(i) - 1, name_index(callee), call.line, call.source,
                                static_cast<double>(fps[i]), fps[i] >= 0 ? -1.0 : -2.0});
            names_.called(callee);
            if (fps[i] >= 0) names_.entered(fps[i]);
        }
        current_ = static_cast<int>(n) - 1;
        r_.start_frame = current_;
        // The scope with the empty name holds the globals, whose offsets are addresses already,
        // hence base 0. A subprogram active three times gives its cells three times below, once
        // for each frame.
        keep_cells(m, find_scope(scopes_, ""), 0);
        for (std::size_t i = 0; i < n; ++i)
            if (fps[i] >= 0) keep_cells(m, find_scope(scopes_, callee_at(r_.calls[i].line)), fps[i]);
    }

    void finished(std::uint64_t steps) override { r_.steps = steps; }

    void failed(const vm::stop& e, const vm::program& prog) override {
        failure& f = r_.error;
        f.failed = true;
        f.message = e.message;
        f.line = e.line;
        // A negative `at` names no instruction, and the source line then stays 0.
        if (e.at >= 0) f.source = prog.code[static_cast<std::size_t>(e.at)].source;
        f.step_limit = e.step_limit;
        for (std::int32_t call : e.calls) {
            const vm::instruction& in = prog.code[static_cast<std::size_t>(call)];
            auto callee = prog.callee.find(call);
            f.chain.push_back({in.line, in.source, callee == prog.callee.end() ? std::string() : callee->second});
        }
    }

private:
    // Returns a reference, so the empty name for a line out of range has to be static;
    // name_index() turns it into -1.
    const std::string& callee_at(int line) const {
        static const std::string none;
        return line >= 1 && static_cast<std::size_t>(line) <= callees_.size() ? callees_[static_cast<std::size_t>(line) - 1]
                                                                             : none;
    }

    // Gives each distinct name one index, in order of first use: "a", "b", "a" give 0, 1, 0. The
    // map and r_.names must grow together, as the next index is the size of the list.
    int name_index(const std::string& name) {
        if (name.empty()) return -1;
        auto [at, added] = index_.try_emplace(name, static_cast<int>(r_.names.size()));
        if (added) r_.names.push_back(name);
        return at->second;
    }

    // The frames a call, an enter or a return changes.
    void follow(step_kind kind, const vm::step_record& s) {
        switch (kind) {
        case step_kind::call: {
            const std::string& callee = callee_at(s.instr.line);
            // Records are only ever added. A return moves current_ back to the parent and leaves
            // the record, so the indices held by earlier steps stay valid.
            r_.calls.push_back({current_, name_index(callee), s.instr.line, s.instr.source, -1, -2});
            current_ = static_cast<int>(r_.calls.size()) - 1;
            names_.called(callee);
            break;
        }
        case step_kind::enter:
            if (current_ >= 0 && r_.calls[static_cast<std::size_t>(current_)].fp < 0) {
                call_record& c = r_.calls[static_cast<std::size_t>(current_)];
                c.fp = s.bp;
                // The number of this step in the whole run: with a window from 500 and 20 steps
                // kept so far, 520.
                c.entered = static_cast<double>(r_.start + r_.trace.size());
            }
            names_.entered(s.bp);
            break;
        case step_kind::ret:
            if (current_ >= 0) current_ = r_.calls[static_cast<std::size_t>(current_)].parent;
            names_.returned();
            break;
        default: break;
        }
    }

    // Every cell of `scope`'s entries, whose storage starts at `base` plus
    // each entry's offset, as memory holds it.
    void keep_cells(const vm::machine_state& m, const storage_scope* scope, std::int64_t base) {
        if (!scope) return;
        for (const stored_entry& e : scope->entries) {
            const std::int64_t size = cell_bytes(e);
            // A cell that holds an address is read as an integer even when the entry is a real,
            // for the address is what lies in memory.
            const bool real = e.real && !e.holds_address;
            for (std::int64_t i = 0; i < cell_count(e); ++i) {
                // With base 100, offset -12 and cells of 4 bytes, the third cell is at 100 - 12 +
                // 8 = 96. Cells that do not lie wholly in memory are skipped.
                const std::int64_t addr = base + e.offset + i * size;
                if (addr < 0 || static_cast<std::uint64_t>(addr + size) > m.size) continue;
                const double v = real ? vm::load_real(m.memory + addr) : vm::load_int(m.memory + addr);
                r_.start_cells.push_back({static_cast<double>(addr), v, real});
            }
        }
    }

    run_result& r_;
    window w_;
    const std::vector<storage_scope>& scopes_;
    const std::vector<std::string>& callees_;  // by assembly line, from 1
    call_frames names_;
    std::unordered_map<std::string, int> index_;
    int current_ = -1;  // the call active, an index into r_.calls
};

// Watches for the step a search looks for, and ends the run by throwing
// where it was decided: nothing after it is needed.
class step_seeker : public vm::step_observer {
public:
    // A type of its own, so the handler in run_seeking takes this exception and no other.
    struct found {
        std::int64_t step;
    };
    // `first` must be the step observation begins at, because steps are counted here and not read
    // from the record. The search refers to its target, which must outlive it.
    step_seeker(std::uint64_t first, step_search search) : next_(first), search_(std::move(search)) {}
    void resume(const vm::machine_state& m) override { search_.start(m.calls.size()); }
    void step(const vm::step_record& s) override {
        // Without a resume no call is active yet; the search needs its depth set before it can
        // watch a step.
        if (!search_.started()) search_.start(0);
        if (search_.watch(next_++, line_step{s.instr.source, kind_of(s)})) throw found{search_.found()};
    }

    // What a run that ended without throwing found.
    std::int64_t unthrown() const { return search_.found(); }

private:
    std::uint64_t next_;
    step_search search_;
};

// Runs the source with `seek` watching from step `first` on.
std::int64_t run_seeking(std::string_view source, std::string_view input, std::uint64_t max_steps,
                         std::uint64_t first, step_seeker& seek) {
    // Checked as the run itself is, so a search ends where the run does.
    compilation c = compile_memory(source, {.record_lines = true, .record_map = true, .keep_listing = false});
    // A source that does not compile gives the same -1 as a search that finds nothing.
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
    // Reached when the run ended first: -1 for a search ahead, but for one going back the last
    // match so far, which still counts.
    return seek.unthrown();
}

}  // namespace

std::int64_t seek_step(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t from,
                       const seek_target& target) {
    // The step before `from` is passed but not asked, so that the search knows which line it comes
    // from: from 500, step 499 is watched first. Otherwise a step staying on a breakpoint's line
    // would count as a new hit. Zero has no step before it.
    const std::uint64_t first = from > 0 ? from - 1 : 0;
    step_seeker seek(first, step_search::ahead(target, from));
    return run_seeking(source, input, max_steps, first, seek);
}

std::int64_t seek_back(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t before,
                       const seek_target& target) {
    // Starts at step 0, since the last match is known only on reaching `before`: for 500, steps 0
    // to 499 are asked and step 500 ends the run.
    step_seeker seek(0, step_search::back(target, before));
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
    // No storage map: no cell is named.
    const std::vector<storage_scope> none;
    // The callees come from the assembly itself, so calls are still named here though cells are
    // not.
    const std::vector<std::string> called = callees(assembly);
    kept_steps keep(r, window{}, none, called);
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
    compilation c = compile_memory(source, {.record_lines = true, .record_map = true, .keep_listing = false});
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
        // Returns with an empty trace, as a compile error does, but keeps the warnings in front of
        // the message.
        r.status = 3;
        r.err = warned + bare;
        return r;
    }
    const std::vector<std::string> called = callees(c.assembly);
    kept_steps keep(r, from, c.debug.scopes, called);
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    // The window's start goes in twice, here for the machine and above for `keep`, which numbers
    // its steps from it; the two must agree.
    r.status = vm::run_compiled(c.assembly, c.debug, in, out, err, settings_for(max_steps, &keep, from.from));
    r.out = out.str();
    r.err = warned + err.str();
    return r;
}

}  // namespace debug
