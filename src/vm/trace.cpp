/*
 * Collects the effects of one machine step as text and numbers, hands them to an observer, and
 * prints them as a trace line. A step opens with begin, gathers its writes, register changes and
 * events in the order they happen, and closes with end, which builds the record. The printer turns
 * that record into a line, following calls and returns so that addresses can be shown by name.
 */
#include "vm/trace.h"

#include "vm/numio.h"
#include "vm/stop.h"

namespace vm {

std::string where(const program& prog, const instruction& in) {
    if (!prog.from_source) return "line " + std::to_string(in.line);
    if (in.source == 0) return "assembly line " + std::to_string(in.line);
    return "line " + std::to_string(in.source) + " (assembly line " + std::to_string(in.line) + ")";
}

void recorder::begin(std::int32_t index) {
    wrote_.clear();
    index_ = index;
    cell_ = -1;
    real_ = false;
    ivalue_ = 0;
    rvalue_ = 0;
    event_ = step_event::none;
    regs_ = 0;
    reg_count_ = 0;
}

void recorder::sep() {
    if (!wrote_.empty()) wrote_ += "  ";
}

void recorder::wrote_int(std::int64_t addr, std::int32_t v) {
    sep();
    wrote_ += '[' + std::to_string(addr) + "]=" + std::to_string(v);
    // A later write in the same step replaces this one, so the record's number fields hold the
    // last cell while the text keeps them all.
    cell_ = addr;
    real_ = false;
    ivalue_ = v;
}

void recorder::wrote_real(std::int64_t addr, double v) {
    char num[32];
    sep();
    wrote_ += '[' + std::to_string(addr) + "]=";
    // format_real writes no terminating zero, so its returned length bounds the append.
    wrote_.append(num, format_real(v, num));
    cell_ = addr;
    real_ = true;
    rvalue_ = v;
}

void recorder::reg(std::string_view name, std::int64_t v) {
    // Two bits per register, four at most in the byte: BP then SP gives 1 | 2 << 2 = 9. A fifth
    // would still appear in the text.
    if (reg_count_ < 4) regs_ |= static_cast<std::uint8_t>((name == "BP" ? 1 : 2) << (2 * reg_count_++));
    sep();
    wrote_ += name;
    wrote_ += '=' + std::to_string(v);
}

void recorder::note(std::string_view s) {
    sep();
    wrote_ += s;
}

void recorder::jumped(bool taken) {
    note(taken ? "jump taken" : "not taken");
    event_ = taken ? step_event::jump_taken : step_event::not_taken;
}

void recorder::output(std::string_view number) {
    note("output ");
    wrote_ += number;
    event_ = step_event::output;
}

void recorder::end(std::int32_t bp, std::int32_t sp, std::uint64_t output) {
    if (index_ < 0) return;
    // Told once, even when the observer stops the run.
    std::int32_t index = index_;
    // Cleared before the call because the observer may throw; a second end then returns early.
    index_ = -1;
    auto i = static_cast<std::size_t>(index);
    // The record only views wrote_, so its text lasts until the next begin.
    obs_->step(step_record{index, prog_.code[i], prog_.text[i], prog_.comment[i], wrote_, cell_, real_, ivalue_, rvalue_,
                    bp, output, sp, event_, regs_});
}

void trace_printer::follow(const step_record& s) {
    switch (s.instr.op) {
    case opcode::call: {
        auto callee = prog_.callee.find(s.index);
        names_.called(callee == prog_.callee.end() ? std::string_view() : std::string_view(callee->second));
        break;
    }
    case opcode::enter: names_.entered(s.bp); break;
    case opcode::ret: names_.returned(); break;
    default: break;
    }
}

void trace_printer::step(const step_record& s) {
    buf_ = where(prog_, s.instr) + ": ";
    buf_ += s.text;
    if (!s.comment.empty()) {
        buf_ += "  ;";
        buf_ += s.comment;
    }
    // Runs before the renaming below, so an enter's own writes are looked up with its frame
    // pointer already passed on.
    if (!prog_.scopes.empty()) follow(s);
    if (!s.wrote.empty()) {
        buf_ += "  | ";
        if (prog_.scopes.empty()) buf_ += s.wrote;
        else buf_ += debug::rename(names_, s.wrote);
    }
    buf_ += '\n';
    os_ << buf_;
    os_.flush();
    // A trace nobody can read would run on unseen: the run stops.
    if (!os_) throw stop{"cannot write trace"};
}

}  // namespace vm
