#include "vm/machine.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "port/bits.h"
#include "vm/clip.h"
#include "vm/trace.h"
#include "vm/words.h"

namespace vm {

namespace {

// Thrown inside the loop, which adds the line and calls of the current
// instruction, or of the instruction `at` when there is one.
[[noreturn, gnu::cold, gnu::noinline]] void fault(std::string message) { throw stop{std::move(message)}; }

[[noreturn, gnu::cold, gnu::noinline]] void fault_output(std::int32_t at) {
    throw stop{"cannot write output", 0, at};
}

// "64 MB" for a whole number of MiB, otherwise bytes.
[[noreturn, gnu::cold, gnu::noinline]] void fault_output_limit(std::uint64_t limit) {
    std::string size = limit % (1u << 20) == 0 ? std::to_string(limit >> 20) + " MB" : std::to_string(limit) + " bytes";
    fault("output limit of " + size + " reached");
}

[[noreturn, gnu::cold, gnu::noinline]] void fault_step_limit(std::uint64_t max_steps) {
    stop limit{"step limit of " + std::to_string(max_steps) + " steps exceeded"};
    limit.step_limit = true;
    throw limit;
}

[[noreturn, gnu::cold, gnu::noinline]] void fault_address(std::int64_t a) {
    fault("address " + std::to_string(a) + " outside memory");
}

// A checked run's arithmetic faults, with the operands as the program
// wrote them: "integer overflow in 2147483647 + 1".
[[noreturn, gnu::cold, gnu::noinline]] void fault_overflow(std::int32_t x, const char* op, std::int32_t y) {
    fault("integer overflow in " + std::to_string(x) + " " + op + " " + std::to_string(y));
}

[[noreturn, gnu::cold, gnu::noinline]] void fault_negation(std::int32_t x) {
    fault("integer overflow in -(" + std::to_string(x) + ")");
}

std::string real_text(double v) {
    char num[32];
    return std::string(num, format_real(v, num));
}

// From finite operands, +, -, *, / and mod make no NaN: a result that is
// not finite is an overflow.
[[noreturn, gnu::cold, gnu::noinline]] void fault_real(double x, const char* op, double y) {
    fault("real overflow in " + real_text(x) + " " + op + " " + real_text(y));
}

[[noreturn, gnu::cold, gnu::noinline]] void fault_index(std::int32_t i, const program::array_bounds& a) {
    fault("index " + std::to_string(i) + " is outside " + a.name + "[" + std::to_string(a.low) + ".." +
          std::to_string(a.high) + "]");
}

// Integer arithmetic wraps modulo 2^32, so it is done on unsigned values.
std::int32_t wrap_add(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}
std::int32_t wrap_sub(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
}
std::int32_t wrap_mul(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
}

}  // namespace

machine::machine(const program& prog, const machine_config& cfg, std::istream& in, std::ostream& out,
                 step_observer* observer)
    : prog_(prog), cfg_(cfg), in_(in), out_(out), observer_(observer) {
    // calloc: untouched pages of a large memory cost nothing.
    mem_.reset(static_cast<unsigned char*>(std::calloc(cfg_.memory, 1)));
    if (!mem_) throw std::bad_alloc();
}

// The loop is made twice, with and without an observer, so that the
// unobserved run does not test for one at each step: 20% of its time on the
// programs of bench/vm.
// An observer is told of a window of steps only: the unobserved loop runs up
// to it (its budget cut to end there, so that it stops where it tests for
// the step limit, at no extra cost a step), the observed one through it, and
// the unobserved one on from there.
// A checked run has loops of its own, so an unchecked one pays nothing for
// the checks.
void machine::run() {
    regs_.ip = prog_.code.data();
    regs_.sp = regs_.bp = static_cast<std::int32_t>(cfg_.memory);
    regs_.budget = cfg_.max_steps;
    held_ = 0;
    // The observer hears of the end however the run ends.
    struct tell_end {
        machine& m;
        ~tell_end() {
            if (m.observer_) m.observer_->finished(m.steps_);
        }
    } end{*this};
    if (!prog_.checked) return run_loops<false>();
    // One stamp per word, and one past the last, which a real's second word
    // may touch.
    stamps_.reset(static_cast<std::uint32_t*>(std::calloc(cfg_.memory / 4 + 2, sizeof(std::uint32_t))));
    if (!stamps_) throw std::bad_alloc();
    run_loops<true>();
}

template <bool Checked>
void machine::run_loops() {
    if (observer_ && cfg_.observed_steps > 0 && cfg_.observed_from < cfg_.max_steps) {
        if (cfg_.observed_from > 0) {
            held_ = cfg_.max_steps - cfg_.observed_from;
            regs_.budget = cfg_.observed_from;
            bool done = loop<false, Checked>();
            held_ = 0;
            if (done) return;
            const std::int32_t* calls = calls_.data();
            observer_->resume(machine_state{cfg_.observed_from, static_cast<std::int32_t>(regs_.ip - prog_.code.data()),
                                            regs_.sp, regs_.bp, mem_.get(), cfg_.memory, {calls, calls_.size()},
                                            prog_.code});
        }
        if (loop<true, Checked>()) return;
    }
    run_unobserved<Checked>();
}

// The chunks use the observed window's way of stopping: the loop's budget
// runs out at the chunk's end, where it tests for the step limit anyway,
// with the rest held back.
template <bool Checked>
void machine::run_unobserved() {
    if (!cfg_.interrupt) {
        loop<false, Checked>();
        return;
    }
    std::uint64_t left = regs_.budget;
    for (;;) {
        held_ = left - std::min(left, interrupt_chunk);
        regs_.budget = left - held_;
        if (loop<false, Checked>()) break;
        left = regs_.budget;
    }
    held_ = 0;
}

std::string machine::callee_name(std::int32_t call) const {
    auto name = prog_.callee.find(call);
    return name == prog_.callee.end() ? std::string("?") : name->second;
}

bool machine::unset_local(std::int64_t word, std::uint32_t stamp) const {
    const frame_mark& top = frames_.back();
    if (word < top.low) return false;  // below every frame: pushed since
    const frame_mark* owner = nullptr;
    if (sorted_ == frames_.size()) {
        // The innermost frame whose locals start at or below the word.
        auto at = std::partition_point(frames_.begin(), frames_.end(),
                                       [&](const frame_mark& f) { return f.low > word; });
        if (at != frames_.end() && word < at->high) owner = &*at;
    } else {
        for (std::size_t k = frames_.size(); k-- > 0 && !owner;)
            if (frames_[k].low <= word && word < frames_[k].high) owner = &frames_[k];
    }
    return owner && stamp < owner->serial;
}

void machine::renumber_frames() {
    // Each frame's words keep whether they have a value; words of no frame
    // go back to 0, below any serial to come.  Frames that overlap (a
    // program that moved its stack pointer up and entered again) are taken
    // as set: no false alarm.
    std::uint32_t* const stamps = stamps_.get();
    const std::size_t words = cfg_.memory / 4 + 2;
    std::vector<std::uint32_t> was(frames_.size());
    for (std::size_t k = 0; k < frames_.size(); ++k) was[k] = frames_[k].serial;
    for (std::size_t k = 0; k < frames_.size(); ++k) {
        frame_mark& f = frames_[k];
        f.serial = static_cast<std::uint32_t>(k + 1);
        for (std::int64_t w = f.low; w < f.high; ++w) {
            std::uint32_t& st = stamps[w];
            if (st >= result_stamp) continue;
            st = (sorted_ < frames_.size() || st >= was[k]) ? result_stamp - 1 : 0;  // marked for the pass below
        }
    }
    for (std::size_t w = 0; w < words; ++w)
        if (stamps[w] < result_stamp - 1) stamps[w] = 0;
    for (std::size_t k = 0; k < frames_.size(); ++k)
        for (std::int64_t w = frames_[k].low; w < frames_[k].high; ++w)
            if (stamps[w] == result_stamp - 1) stamps[w] = frames_[k].serial;
    serial_ = static_cast<std::uint32_t>(frames_.size());
}

// Names the cell by the innermost frame that holds it, following the saved
// frame pointers from `bp` beside the machine's record of calls.
std::string machine::unset_message(std::int64_t addr, std::int32_t bp) const {
    const std::uint32_t* stamps = stamps_.get();
    auto subprogram = [&](const std::string& name) {
        auto kind = prog_.kind.find(name);
        return std::string(kind == prog_.kind.end() ? "subprogram" : debug::kind_text(kind->second)) + " " + name;
    };
    const std::uint32_t result = std::max(stamps[addr >> 2], stamps[(addr >> 2) + 1]);
    if (result >= result_stamp) {
        for (std::size_t k = results_.size(); k-- > 0;)
            if (results_[k] == addr)
                return "the result of " + subprogram(callee_name(calls_[k])) + " is used before it has a value";
        if (result > result_stamp)
            return subprogram(callee_name(static_cast<std::int32_t>(result - result_stamp - 1))) +
                   " ended without a result";
        return "a function's result is used before it has a value";
    }
    std::int64_t fp = bp;
    for (std::size_t k = calls_.size(); k-- > 0;) {
        std::string name = callee_name(calls_[k]);
        if (const debug::storage_scope* scope = debug::find_scope(prog_.scopes, name)) {
            for (const debug::stored_entry& c : scope->entries) {
                std::string cell = debug::cell_name(c, fp + c.offset, addr);
                if (cell.empty()) continue;
                return (c.isarray ? "element " : "local variable ") + cell + " of " + subprogram(name) +
                       " is used before it has a value";
            }
        }
        if (fp < 0 || fp > static_cast<std::int64_t>(cfg_.memory) - 4) break;
        fp = load_int(mem_.get() + fp);
    }
    return "the value at address " + std::to_string(addr) + " is used before it has one";
}

template <bool Observed, bool Checked>
bool machine::loop() {
    // Everything the loop touches lives in locals: stores into the memory
    // array could alias members and would force reloads on every step.
    unsigned char* const mem = mem_.get();
    const std::uint64_t memsize = cfg_.memory;
    const std::int64_t stack_bottom = static_cast<std::int64_t>(cfg_.memory - cfg_.stack);
    const instruction* const code = prog_.code.data();
    const std::int64_t ncode = static_cast<std::int64_t>(prog_.code.size()) - 1;
    const instruction* ip = regs_.ip;
    std::int32_t sp = regs_.sp;
    std::int32_t bp = regs_.bp;
    std::uint64_t budget = regs_.budget;
    // The budget left when the observed steps are done, and where the
    // unobserved loop stops for them.
    const std::uint64_t from = std::min(cfg_.observed_from, cfg_.max_steps);
    const std::uint64_t window_end = from + std::min(cfg_.observed_steps, cfg_.max_steps - from);
    const std::uint64_t unobserved = cfg_.max_steps - window_end;
    const std::size_t max_calls = static_cast<std::size_t>(cfg_.stack / 4);
    std::uint32_t* const stamps = stamps_.get();
    // The last serial given, and the innermost frame's (0: none).
    std::uint32_t last_serial = serial_;
    std::uint32_t top_serial = frames_.empty() ? 0 : frames_.back().serial;
    const std::uint32_t serial_limit = std::min(cfg_.serial_limit, result_stamp - 2);
    // Whether a word has no value yet: at once when written since the
    // innermost frame was entered, else by the frame that holds it.
    auto unset_word = [&](std::int64_t w) -> bool {
        std::uint32_t st = stamps[w];
        if (st >= top_serial) [[likely]] return st >= result_stamp;
        return unset_local(w, st);
    };
    recorder tr(prog_, observer_);

    auto check = [&](std::int64_t a, std::uint64_t size) -> unsigned char* {
        if (static_cast<std::uint64_t>(a) > memsize - size) fault_address(a);
        return mem + a;
    };
    // Effective address of a memory operand.
    auto ea = [&](const operand& o) -> std::int64_t {
        switch (o.mode) {
        case operand_mode::abs: return o.ival;
        case operand_mode::bp: return std::int64_t{bp} + o.ival;
        case operand_mode::ind_abs: return load_int(check(o.ival, 4));
        default: return load_int(check(std::int64_t{bp} + o.ival, 4));
        }
    };
    auto geti = [&](const operand& o) -> std::int32_t {
        if (o.mode == operand_mode::imm) return o.ival;
        if (o.mode == operand_mode::imm_bp) return wrap_add(bp, o.ival);
        if constexpr (Checked) {
            std::int64_t a = ea(o);
            const unsigned char* p = check(a, 4);
            if (unset_word(a >> 2)) [[unlikely]] fault(unset_message(a, bp));
            return load_int(p);
        }
        return load_int(check(ea(o), 4));
    };
    auto getr = [&](const operand& o) -> double {
        if (o.mode == operand_mode::imm) return o.rval;
        if constexpr (Checked) {
            std::int64_t a = ea(o);
            const unsigned char* p = check(a, 8);
            if (unset_word(a >> 2) || unset_word((a >> 2) + 1)) [[unlikely]] fault(unset_message(a, bp));
            return load_real(p);
        }
        return load_real(check(ea(o), 8));
    };
    auto puti = [&](const operand& o, std::int32_t v) {
        std::int64_t a = ea(o);
        store_int(check(a, 4), v);
        if constexpr (Checked) stamps[a >> 2] = last_serial;
        if constexpr (Observed) tr.wrote_int(a, v);
    };
    auto putr = [&](const operand& o, double v) {
        std::int64_t a = ea(o);
        store_real(check(a, 8), v);
        if constexpr (Checked) stamps[a >> 2] = stamps[(a >> 2) + 1] = last_serial;
        if constexpr (Observed) tr.wrote_real(a, v);
    };
    auto push = [&](std::int32_t v) {
        if (sp - std::int64_t{4} < stack_bottom) fault("stack overflow");
        sp -= 4;
        store_int(check(sp, 4), v);
        if constexpr (Checked) stamps[sp >> 2] = last_serial;
        if constexpr (Observed) tr.wrote_int(sp, v);
    };
    // Integer results: checked, one outside 32 bits stops the run;
    // unchecked, they wrap.
    auto sub_int = [&](const instruction& in) {
        std::int32_t x = geti(in.a), y = geti(in.b), r;
        if constexpr (Checked) {
            if (__builtin_sub_overflow(x, y, &r)) [[unlikely]] fault_overflow(x, "-", y);
        } else {
            r = wrap_sub(x, y);
        }
        puti(in.c, r);
    };
    // Real results: checked, one that is not finite from finite operands
    // stops the run.
    auto real_result = [&](double x, const char* op, double y, double r) {
        if constexpr (Checked)
            if (!std::isfinite(r) && std::isfinite(x) && std::isfinite(y)) [[unlikely]] fault_real(x, op, y);
        return r;
    };
    auto pop = [&]() -> std::int32_t {
        std::int32_t v = load_int(check(sp, 4));
        sp += 4;
        return v;
    };
    // Moving SP by an amount the program chose: below the stack is an
    // overflow, above the top of memory can only come from a broken program.
    auto move_sp = [&](std::int64_t to) {
        if (to < stack_bottom) fault("stack overflow");
        if (to > static_cast<std::int64_t>(memsize))
            fault("stack pointer " + std::to_string(to) + " above the top of memory");
        sp = static_cast<std::int32_t>(to);
    };
    auto branch = [&](bool taken) {
        if constexpr (Observed) tr.jumped(taken);
        ip = taken ? code + ip->c.ival : ip + 1;
    };
    // The next blank-separated token of the input, of at most
    // max_input_token bytes and one more: a longer one is not read on, so an
    // endless token costs no more memory than that.
    auto read_token = [&]() {
        // A prompt written just before must be visible while the read waits.
        if (!out_.flush()) fault_output(out_.first());
        std::string token;
        std::streambuf* b = in_.rdbuf();
        auto blank = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        int c;
        try {
            while ((c = b->sgetc()) != EOF && blank(c)) b->sbumpc();
            while (c != EOF && !blank(c) && token.size() <= max_input_token) {
                token += static_cast<char>(c);
                b->sbumpc();
                c = b->sgetc();
            }
        } catch (const std::ios_base::failure&) {
            fault("cannot read input");
        }
        if (token.empty()) fault("read past the end of input");
        return token;
    };

    try {
        for (;;) {
            if constexpr (Observed) {
                if (budget == unobserved && unobserved != 0) {
                    regs_ = machine_registers{ip, sp, bp, budget};
                    return false;
                }
            }
            if (budget == 0) [[unlikely]] {
                if (held_ == 0) fault_step_limit(cfg_.max_steps);
                if (cfg_.interrupt && *cfg_.interrupt) {
                    interrupted_ = true;
                    fault("interrupted");
                }
                regs_ = machine_registers{ip, sp, bp, held_};
                return false;
            }
            --budget;
            const instruction& in = *ip;
            if constexpr (Observed) tr.begin(static_cast<std::int32_t>(ip - code));
            switch (in.op) {
            case opcode::mov_i: puti(in.b, geti(in.a)); ++ip; break;
            case opcode::mov_r: putr(in.b, getr(in.a)); ++ip; break;
            case opcode::add_i:
                if constexpr (Checked) {
                    std::int32_t x = geti(in.a), y = geti(in.b), r;
                    if (__builtin_add_overflow(x, y, &r)) [[unlikely]] fault_overflow(x, "+", y);
                    puti(in.c, r);
                } else {
                    puti(in.c, wrap_add(geti(in.a), geti(in.b)));
                }
                ++ip;
                break;
            case opcode::add_r: {
                double x = getr(in.a), y = getr(in.b);
                putr(in.c, real_result(x, "+", y, x + y));
                ++ip;
                break;
            }
            // The checked forms of "sub.i" check first, then fall through
            // to it; unchecked, they are the same instruction.
            case opcode::index_i:
                if constexpr (Checked) {
                    std::int32_t i = geti(in.a);
                    const program::array_bounds& a =
                        prog_.arrays[static_cast<std::size_t>(prog_.indexes[static_cast<std::size_t>(ip - code)])];
                    if (i < a.low || i > a.high) [[unlikely]] fault_index(i, a);
                }
                [[fallthrough]];
            case opcode::negate_i:
                if constexpr (Checked) {
                    if (in.op == opcode::negate_i && geti(in.b) == std::numeric_limits<std::int32_t>::min())
                        [[unlikely]] fault_negation(geti(in.b));
                }
                [[fallthrough]];
            case opcode::sub_i: sub_int(in); ++ip; break;
            case opcode::sub_r: {
                double x = getr(in.a), y = getr(in.b);
                putr(in.c, real_result(x, "-", y, x - y));
                ++ip;
                break;
            }
            case opcode::mul_i:
                if constexpr (Checked) {
                    std::int32_t x = geti(in.a), y = geti(in.b), r;
                    if (__builtin_mul_overflow(x, y, &r)) [[unlikely]] fault_overflow(x, "*", y);
                    puti(in.c, r);
                } else {
                    puti(in.c, wrap_mul(geti(in.a), geti(in.b)));
                }
                ++ip;
                break;
            case opcode::mul_r: {
                double x = getr(in.a), y = getr(in.b);
                putr(in.c, real_result(x, "*", y, x * y));
                ++ip;
                break;
            }
            case opcode::div_i: {
                std::int32_t x = geti(in.a), y = geti(in.b);
                if (y == 0) fault("division by zero");
                if constexpr (Checked)
                    if (y == -1 && x == std::numeric_limits<std::int32_t>::min()) [[unlikely]]
                        fault_overflow(x, "div", y);
                // The one quotient that overflows wraps back to itself.
                puti(in.c, y == -1 ? wrap_sub(0, x) : x / y);
                ++ip;
                break;
            }
            case opcode::div_r: {
                double x = getr(in.a), y = getr(in.b);
                if (y == 0) fault("division by zero");
                putr(in.c, real_result(x, "/", y, x / y));
                ++ip;
                break;
            }
            case opcode::mod_i: {
                std::int32_t x = geti(in.a), y = geti(in.b);
                if (y == 0) fault("division by zero");
                puti(in.c, y == -1 ? 0 : x % y);
                ++ip;
                break;
            }
            case opcode::mod_r: {
                double x = getr(in.a), y = getr(in.b);
                if (y == 0) fault("division by zero");
                putr(in.c, real_result(x, "mod", y, std::fmod(x, y)));
                ++ip;
                break;
            }
            case opcode::and_i: puti(in.c, (geti(in.a) != 0 && geti(in.b) != 0) ? 1 : 0); ++ip; break;
            case opcode::and_r: putr(in.c, (getr(in.a) != 0 && getr(in.b) != 0) ? 1.0 : 0.0); ++ip; break;
            case opcode::or_i: {
                bool x = geti(in.a) != 0, y = geti(in.b) != 0;
                puti(in.c, (x || y) ? 1 : 0);
                ++ip;
                break;
            }
            case opcode::or_r: {
                bool x = getr(in.a) != 0, y = getr(in.b) != 0;
                putr(in.c, (x || y) ? 1.0 : 0.0);
                ++ip;
                break;
            }
            case opcode::inttoreal: putr(in.b, static_cast<double>(geti(in.a))); ++ip; break;
            case opcode::realtoint: {
                double x = getr(in.a);
                // Written so that a NaN fails the test too.
                if (!(x > -2147483649.0 && x < 2147483648.0)) {
                    char num[32];
                    fault("real value " + std::string(num, format_real(x, num)) + " out of integer range");
                }
                puti(in.b, static_cast<std::int32_t>(x));
                ++ip;
                break;
            }
            case opcode::je_i: branch(geti(in.a) == geti(in.b)); break;
            case opcode::je_r: branch(getr(in.a) == getr(in.b)); break;
            case opcode::jne_i: branch(geti(in.a) != geti(in.b)); break;
            case opcode::jne_r: branch(getr(in.a) != getr(in.b)); break;
            case opcode::jg_i: branch(geti(in.a) > geti(in.b)); break;
            case opcode::jg_r: branch(getr(in.a) > getr(in.b)); break;
            case opcode::jge_i: branch(geti(in.a) >= geti(in.b)); break;
            case opcode::jge_r: branch(getr(in.a) >= getr(in.b)); break;
            case opcode::jl_i: branch(geti(in.a) < geti(in.b)); break;
            case opcode::jl_r: branch(getr(in.a) < getr(in.b)); break;
            case opcode::jle_i: branch(geti(in.a) <= geti(in.b)); break;
            case opcode::jle_r: branch(getr(in.a) <= getr(in.b)); break;
            case opcode::jump: ip = code + in.a.ival; break;
            case opcode::push: push(geti(in.a)); ++ip; break;
            case opcode::call: {
                // A function's caller pushed the address of its result last:
                // the result has no value until the function sets it.
                std::int32_t result = -1;
                if constexpr (Checked) {
                    if (prog_.function_calls[static_cast<std::size_t>(ip - code)] &&
                        std::int64_t{sp} <= static_cast<std::int64_t>(memsize) - 4) {
                        result = load_int(mem + sp);
                        if (result >= 0 && std::int64_t{result} <= static_cast<std::int64_t>(memsize) - 4)
                            stamps[result >> 2] = result_stamp;
                        else
                            result = -1;
                    }
                }
                // The return address is the index of the next instruction.
                push(static_cast<std::int32_t>(ip - code + 1));
                // Each active call holds at least its return address on the
                // stack, so the record grows no further than the stack can:
                // a call that never returns (its address taken off by incsp)
                // still runs out of stack.
                if (calls_.size() >= max_calls) fault("stack overflow");
                calls_.push_back(static_cast<std::int32_t>(ip - code));
                if constexpr (Checked) results_.push_back(result);
                ip = code + in.a.ival;
                break;
            }
            case opcode::enter: {
                std::int32_t n = geti(in.a);
                push(bp);
                bp = sp;
                move_sp(std::int64_t{sp} - n);
                // The locals have no value at the start of each call: a
                // new serial, above every stamp they hold.
                if constexpr (Checked) {
                    if (frames_.size() >= max_calls) fault("stack overflow");
                    if (last_serial >= serial_limit) [[unlikely]] {
                        renumber_frames();
                        last_serial = serial_;
                    }
                    const frame_mark f{sp >> 2, bp >> 2, ++last_serial};
                    serial_ = top_serial = last_serial;
                    if (sorted_ == frames_.size() && (frames_.empty() || f.high <= frames_.back().low)) ++sorted_;
                    frames_.push_back(f);
                }
                if constexpr (Observed) {
                    tr.reg("BP", bp);
                    tr.reg("SP", sp);
                }
                ++ip;
                break;
            }
            case opcode::leave:
                move_sp(bp);
                bp = pop();
                if constexpr (Checked) {
                    if (!frames_.empty()) frames_.pop_back();
                    sorted_ = std::min(sorted_, frames_.size());
                    top_serial = frames_.empty() ? 0 : frames_.back().serial;
                }
                if constexpr (Observed) {
                    tr.reg("SP", sp);
                    tr.reg("BP", bp);
                }
                ++ip;
                break;
            case opcode::ret: {
                std::int32_t to = pop();
                if (to < 0 || to > ncode) fault("return address " + std::to_string(to) + " is not an instruction");
                if constexpr (Observed) tr.reg("SP", sp);
                if constexpr (Checked) {
                    if (!results_.empty()) {
                        std::int32_t result = results_.back();
                        results_.pop_back();
                        // Noted with the call, for the message of a later read.
                        if (result >= 0 && stamps[result >> 2] == result_stamp) [[unlikely]]
                            stamps[result >> 2] = result_stamp + 1 + static_cast<std::uint32_t>(calls_.back());
                    }
                }
                if (!calls_.empty()) calls_.pop_back();
                ip = code + to;
                break;
            }
            case opcode::incsp:
                move_sp(std::int64_t{sp} + geti(in.a));
                if constexpr (Observed) tr.reg("SP", sp);
                ++ip;
                break;
            case opcode::read_i: {
                std::string token = read_token();
                std::int32_t v;
                if (token.size() > max_input_token || !parse_input_int(token, v))
                    fault("invalid integer " + clip(token) + " in input");
                puti(in.a, v);
                ++ip;
                break;
            }
            case opcode::read_r: {
                std::string token = read_token();
                double v;
                if (token.size() > max_input_token || !parse_input_real(token, v))
                    fault("invalid real number " + clip(token) + " in input");
                putr(in.a, v);
                ++ip;
                break;
            }
            case opcode::write_i: {
                char num[16];
                auto r = std::to_chars(num, num + sizeof num, geti(in.a));
                std::size_t n = static_cast<std::size_t>(r.ptr - num);
                if (out_.written() + n + 1 > cfg_.output_limit) fault_output_limit(cfg_.output_limit);
                if (out_.empty()) out_calls_ = calls_;
                if (!out_.line(num, n, static_cast<std::int32_t>(ip - code))) fault_output(out_.first());
                if constexpr (Observed) tr.output(std::string_view(num, n));
                ++ip;
                break;
            }
            case opcode::write_r: {
                char num[32];
                std::size_t n = format_real(getr(in.a), num);
                if (out_.written() + n + 1 > cfg_.output_limit) fault_output_limit(cfg_.output_limit);
                if (out_.empty()) out_calls_ = calls_;
                if (!out_.line(num, n, static_cast<std::int32_t>(ip - code))) fault_output(out_.first());
                if constexpr (Observed) tr.output(std::string_view(num, n));
                ++ip;
                break;
            }
            case opcode::exit:
                if constexpr (Observed) tr.end(bp, sp, out_.written());
                steps_ = cfg_.max_steps - budget - held_;
                if (!out_.flush()) fault_output(out_.first());
                return true;
            case opcode::past_end: fault("ran past the last instruction");
            }
            if constexpr (Observed) tr.end(bp, sp, out_.written());
        }
    } catch (stop& f) {
        if constexpr (Observed) tr.end(bp, sp, out_.written());
        steps_ = cfg_.max_steps - budget - held_;
        // The error that stopped the run is the one reported, even if the
        // output before it cannot be written either.
        out_.flush();
        stop e = f.at >= 0 ? stop{std::move(f.message), code[f.at].line, f.at, std::move(out_calls_)}
                           : stop{std::move(f.message), ip->line, static_cast<std::int32_t>(ip - code), std::move(calls_)};
        e.step_limit = f.step_limit;
        throw e;
    }
}

}  // namespace vm
