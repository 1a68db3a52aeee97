// The module's calls, compile, run, runSource, runSteps and the searches, as
// JavaScript sees them.
#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>
#include <limits>
#include <optional>

#include "debug/code_lines.h"
#include "debug/held_seek.h"
#include "debug/line_help.h"
#include "debug/session.h"
#include "errors/errors.h"
#include "explain/explain.h"
#include "compiler/compile.h"
#include "vm/numio.h"

using emscripten::val;

namespace {

// The most text of each kind the module hands back: the assembly, the
// listing, the program's output.  A page holds them as strings, and past a
// few hundred megabytes a browser cannot make one.
constexpr std::size_t text_cap = std::size_t{64} << 20;

// Keeps what is written up to the cap; a write past it fails.
class capped_buffer : public std::streambuf {
public:
    std::string text;
    bool full = false;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (full || text.size() + static_cast<std::size_t>(n) > text_cap) {
            full = true;
            return 0;
        }
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
};

// The storage of each subprogram, then of the main program, as the listing
// tells of it.
val map_value(const std::vector<debug::storage_scope>& map) {
    val scopes = val::array();
    for (const debug::storage_scope& sc : map) {
        val entries = val::array();
        for (const debug::stored_entry& e : sc.entries) {
            val v = val::object();
            v.set("name", e.name);
            v.set("kind", std::string(debug::kind_text(e.kind)));
            v.set("type", std::string(e.real ? "real" : "integer"));
            if (e.isarray) {
                v.set("low", e.low);
                v.set("high", e.high);
            }
            v.set("offset", e.offset);
            v.set("address", e.holds_address);
            entries.call<void>("push", v);
        }
        val s = val::object();
        s.set("name", sc.name);
        s.set("function", sc.kind == debug::subprogram_kind::function);
        s.set("entries", entries);
        scopes.call<void>("push", s);
    }
    return scopes;
}

// Each assembly line as the page shows it, {label, op, suffix, text,
// comment, scope, callee, source, help} (see debug::code_line; suffix 'i',
// 'r' or '', help the sentence of debug::line_help), handed over as columns:
// `count`, `source` as an Int32Array and each text field as one string of
// its lines joined by newlines, which no field holds.  post.js makes the
// objects: one JS object a line set field by field through the bindings
// took more than the compile itself.
val code_value(const std::vector<debug::code_line>& code, const std::vector<debug::storage_scope>& scopes) {
    const debug::storage_index map(scopes);
    std::string label, op, suffix, text, comment, scope, callee, help;
    std::vector<std::int32_t> source;
    source.reserve(code.size());
    const auto add = [](std::string& column, std::string_view field, bool first) {
        if (!first) column += '\n';
        if (field.find('\n') != std::string_view::npos) check_failed("a line's field holds no newline");
        column += field;
    };
    bool first = true;
    for (const debug::code_line& c : code) {
        add(label, c.label, first);
        add(op, c.op, first);
        add(suffix, c.suffix ? std::string_view(&c.suffix, 1) : std::string_view(), first);
        add(text, c.text, first);
        add(comment, c.comment, first);
        add(scope, c.scope, first);
        add(callee, c.callee, first);
        add(help, debug::line_help(c, map), first);
        source.push_back(c.source);
        first = false;
    }
    val v = val::object();
    v.set("count", static_cast<double>(code.size()));
    v.set("label", label);
    v.set("op", op);
    v.set("suffix", suffix);
    v.set("text", text);
    v.set("comment", comment);
    v.set("scope", scope);
    v.set("callee", callee);
    v.set("help", help);
    v.set("source", val(emscripten::typed_memory_view(source.size(), source.data())).call<val>("slice"));
    return v;
}

// As `minipas SOURCE out.asm`: status, file, standard output, standard error,
// and the source line of each line of the file (0 for none).  A compile
// error also comes as data: its message and its line (0 for any other stop).
// An assembly or a listing past the cap ends the compile with status 1 and
// the page's own line.  `explanation` holds the lines minipas-vm adds after
// an error, `warnings` its warnings after a good compile (the source named
// program.pas in both).  `as_defined` compiles as minipas --as-defined.
// Besides: `code`, each assembly line as data (code_value); `stops`, the
// source lines a line step or a breakpoint can stop at, ascending;
// `errorAt`, {line, column, message} of the explanation's caret (null
// without one); `warningList`, [{line, column, text}] of the warnings.
val compile_source(const std::string& source, bool as_defined) {
    std::stringbuf in(source, std::ios::in);
    capped_buffer assembly, listing;
    compilation c = compile(in, assembly, listing, {.as_defined = as_defined, .record_lines = true, .record_map = true});
    c.assembly = std::move(assembly.text);
    c.listing = std::move(listing.text);
    if (assembly.full || listing.full) {
        c.status = 1;
        c.report = "Error: output too large for the page ";
        c.message.clear();
        c.line = 0;
    }
    val lines = val::array();
    for (int line : c.debug.lines) lines.call<void>("push", line);
    val r = val::object();
    r.set("status", c.status);
    r.set("assembly", c.assembly);
    r.set("listing", c.listing);
    r.set("stderr", c.report.empty() ? std::string() : c.report + "\n");
    r.set("message", c.message);
    r.set("errorLine", c.line);
    r.set("lines", lines);
    r.set("map", map_value(c.debug.scopes));
    const std::vector<diagnostic> explained = explanation(c, source);
    const std::vector<diagnostic> warned = c.status == 0 ? warning_messages(source) : std::vector<diagnostic>();
    r.set("explanation", diagnostic_text(explained, "program.pas"));
    r.set("warnings", diagnostic_text(warned, "program.pas"));
    const std::vector<debug::code_line> code = debug::read_code(c.assembly, c.debug);
    r.set("code", code_value(code, c.debug.scopes));
    val stops = val::array();
    for (int line : debug::stop_lines(code)) stops.call<void>("push", line);
    r.set("stops", stops);
    r.set("errorAt", val::null());
    for (const diagnostic& d : explained) {
        if (d.kind != diagnostic_kind::error) continue;
        val e = val::object();
        e.set("line", d.line);
        e.set("column", d.column);
        e.set("message", d.text);
        r.set("errorAt", e);
        break;
    }
    val list = val::array();
    for (const diagnostic& d : warned) {
        val w = val::object();
        w.set("line", d.line);
        w.set("column", d.column);
        w.set("text", d.text);
        list.call<void>("push", w);
    }
    r.set("warningList", list);
    return r;
}

// No limit when `max_steps` is undefined, null or infinite.
std::uint64_t step_limit(val max_steps) {
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    if (!max_steps.isUndefined() && !max_steps.isNull()) {
        double n = max_steps.as<double>();
        if (!(n >= 0)) n = 0;
        if (n < 1.8e19) limit = static_cast<std::uint64_t>(n);
    }
    return limit;
}

// One number of each of `items` as a typed array of T (Int32Array for
// int, Float64Array for double, Uint8Array for unsigned char).
template <class T, class Item, class Get>
val column(const std::vector<Item>& items, Get get) {
    std::vector<T> v;
    v.reserve(items.size());
    for (const Item& i : items) v.push_back(static_cast<T>(get(i)));
    return val(emscripten::typed_memory_view(v.size(), v.data())).call<val>("slice");
}

val strings(const std::vector<std::string>& all) {
    val v = val::array();
    for (const std::string& s : all) v.call<void>("push", s);
    return v;
}

// The steps as numbers, one typed array a field (see debug::step): line,
// source, cell, value, real, name, fp, sp, regs, out, kind (0 other, 1
// call, 2 enter, 3 return, 4 the opening jump), event (0 none, 1 a jump
// taken, 2 not taken, 3 output), stop, frame.
val step_columns(const std::vector<debug::step>& t) {
    using s = debug::step;
    val c = val::object();
    c.set("line", column<int>(t, [](const s& x) { return x.line; }));
    c.set("source", column<int>(t, [](const s& x) { return x.source; }));
    c.set("cell", column<double>(t, [](const s& x) { return x.cell; }));
    c.set("value", column<double>(t, [](const s& x) { return x.value; }));
    c.set("real", column<unsigned char>(t, [](const s& x) { return x.real; }));
    c.set("name", column<int>(t, [](const s& x) { return x.name; }));
    c.set("fp", column<int>(t, [](const s& x) { return x.fp; }));
    c.set("sp", column<int>(t, [](const s& x) { return x.sp; }));
    c.set("regs", column<unsigned char>(t, [](const s& x) { return x.regs; }));
    c.set("out", column<double>(t, [](const s& x) { return x.out; }));
    c.set("kind", column<unsigned char>(t, [](const s& x) { return static_cast<int>(x.kind); }));
    c.set("event", column<unsigned char>(t, [](const s& x) { return static_cast<int>(x.event); }));
    c.set("stop", column<unsigned char>(t, [](const s& x) { return x.stop; }));
    c.set("frame", column<int>(t, [](const s& x) { return x.frame; }));
    return c;
}

// The window's calls (see debug::call_record), one typed array a field.
val call_columns(const std::vector<debug::call_record>& calls) {
    using k = debug::call_record;
    val c = val::object();
    c.set("parent", column<int>(calls, [](const k& x) { return x.parent; }));
    c.set("callee", column<int>(calls, [](const k& x) { return x.callee; }));
    c.set("line", column<int>(calls, [](const k& x) { return x.line; }));
    c.set("source", column<int>(calls, [](const k& x) { return x.source; }));
    c.set("fp", column<double>(calls, [](const k& x) { return x.fp; }));
    c.set("entered", column<double>(calls, [](const k& x) { return x.entered; }));
    return c;
}

// Each step as {line, wrote}, and run from source with its numbers too.
// Besides, as numbers: `columns` (step_columns), `calls` (call_columns),
// `startFrame`, the innermost call active at the start (-1 for none),
// `names`, what columns.name and calls.callee index, and `startCells`
// {addr, value, real}, every named cell as it stood at a later start.
val run_value(const debug::run_result& res, bool from_source, bool text = true) {
    val r = val::object();
    val trace = val::array();
    const val line("line"), wrote("wrote"), source("source"), cell("cell"), value("value"), fp("fp"), out("out");
    for (std::size_t i = 0; text && i < res.trace.size(); ++i) {
        const debug::step& s = res.trace[i];
        val step = val::object();
        step.set(line, s.line);
        step.set(wrote, s.wrote);
        if (from_source) {
            step.set(source, s.source);
            step.set(cell, s.cell);
            step.set(value, s.value);
            step.set(fp, s.fp);
            step.set(out, s.out);
        }
        trace.call<void>("push", step);
    }
    r.set("status", res.status);
    r.set("stdout", res.out);
    r.set("stderr", res.err);
    if (text) r.set("trace", trace);
    r.set("steps", static_cast<double>(res.steps));
    r.set("start", static_cast<double>(res.start));
    r.set("columns", step_columns(res.trace));
    r.set("calls", call_columns(res.calls));
    r.set("startFrame", res.start_frame);
    r.set("names", strings(res.names));
    val cells = val::object();
    using c = debug::start_cell;
    cells.set("addr", column<double>(res.start_cells, [](const c& x) { return x.addr; }));
    cells.set("value", column<double>(res.start_cells, [](const c& x) { return x.value; }));
    cells.set("real", column<unsigned char>(res.start_cells, [](const c& x) { return x.real; }));
    r.set("startCells", cells);
    // The error line as numbers: {message, line, source, stepLimit, chain:
    // [{line, source, callee}] outermost first}; null for a run that did
    // not fail.
    r.set("error", val::null());
    if (res.error.failed) {
        val chain = val::array();
        for (const debug::called_at& c : res.error.chain) {
            val v = val::object();
            v.set("line", c.line);
            v.set("source", c.source);
            v.set("callee", c.callee);
            chain.call<void>("push", v);
        }
        val e = val::object();
        e.set("message", res.error.message);
        e.set("line", res.error.line);
        e.set("source", res.error.source);
        e.set("stepLimit", res.error.step_limit);
        e.set("chain", chain);
        r.set("error", e);
    }
    return r;
}

// As `minipas-vm --max-steps N` with `input` on standard input.
val run(const std::string& assembly, const std::string& input, val max_steps) {
    return run_value(debug::run_machine(assembly, input, step_limit(max_steps)), false);
}

// As `minipas-vm --max-steps N PROG.pas`: compiled, then run when it compiles.
val run_source(const std::string& source, const std::string& input, val max_steps) {
    return run_value(debug::run_source(source, input, step_limit(max_steps)), true);
}

// Every number the page passes, but the step limit, is checked here and
// only here: a whole number from `low` to `high`, or the call is refused.
// Past 2^53 a count is no longer whole in JavaScript, so that is the top of
// every count.
constexpr double top_count = 9007199254740991.0;

struct refused {
    std::string message;
};

double whole(const val& v, const char* name, double low, double high) {
    if (v.typeOf().as<std::string>() == "number") {
        const double n = v.as<double>();
        if (n >= low && n <= high && std::floor(n) == n) return n;  // NaN fails both
    }
    std::ostringstream text;
    text.precision(17);
    text << name << " must be a whole number from " << low << " to " << high << ", not "
         << val::global("String")(v).as<std::string>();
    throw refused{text.str()};
}

std::uint64_t count(const val& v, const char* name) {
    return static_cast<std::uint64_t>(whole(v, name, 0, top_count));
}

// A refused call answers a RangeError, which the module's wrapper throws: a
// JavaScript exception thrown from here would skip the destructors of the
// call's strings, and every refusal would keep its source.
template <class F>
val checked(F call) {
    try {
        return val(call());
    } catch (const refused& r) {
        return val::global("RangeError").new_(r.message);
    }
}

// As run_source, keeping the steps from step `from` on (the page's own
// step counts stay below 2^53) as numbers only: the result without
// `trace`, the calls active at `from` and the named cells there told by
// `calls`, `startFrame` and `startCells`.  Making the steps' objects took
// over half of a window's time.
val run_steps(const std::string& source, const std::string& input, val max_steps, val from) {
    return checked([&] {
        const debug::window w{count(from, "from"), false};
        return run_value(debug::run_source(source, input, step_limit(max_steps), w), true, false);
    });
}

// What a search looks for (see debug::seek_target): {mode: "break", lines:
// [...]} for the next hit of a breakpoint, {mode: "line" | "into" | "out",
// line, depth} for a line step, {mode: "call", depth} for a call made at a
// depth.  A breakpoint list is no longer than the program has lines, so a
// huge one is refused before it is read.
debug::seek_target seek_target(double lines, val target) {
    constexpr double top_int = std::numeric_limits<int>::max();
    debug::seek_target t;
    const std::string mode = target["mode"].as<std::string>();
    t.mode = mode == "line"   ? debug::seek_mode::over
             : mode == "into" ? debug::seek_mode::into
             : mode == "out"  ? debug::seek_mode::out
             : mode == "call" ? debug::seek_mode::call
                              : debug::seek_mode::enter_line;
    if (!target["lines"].isUndefined()) {
        const int n = static_cast<int>(whole(target["lines"]["length"], "lines.length", 0, lines));
        for (int i = 0; i < n; ++i) t.lines.push_back(static_cast<int>(whole(target["lines"][i], "a breakpoint line", 0, top_int)));
    }
    if (!target["line"].isUndefined()) t.line = static_cast<int>(whole(target["line"], "line", 0, top_int));
    if (!target["depth"].isUndefined()) t.depth = static_cast<std::size_t>(whole(target["depth"], "depth", 0, top_int));
    return t;
}

debug::seek_target seek_target(const std::string& source, val target) {
    return seek_target(static_cast<double>(std::count(source.begin(), source.end(), '\n') + 1), target);
}

// The first step from `from` on that a search looks for, -1 for none.
val seek_step(const std::string& source, const std::string& input, val max_steps, val from, val target) {
    return checked([&] {
        const std::uint64_t at = count(from, "from");
        return static_cast<double>(
            debug::seek_step(source, input, step_limit(max_steps), at, seek_target(source, target)));
    });
}

// The last step before `before` that a search looks for, -1 for none.
val seek_back(const std::string& source, const std::string& input, val max_steps, val before, val target) {
    return checked([&] {
        const std::uint64_t at = count(before, "before");
        return static_cast<double>(
            debug::seek_back(source, input, step_limit(max_steps), at, seek_target(source, target)));
    });
}

// The search of seekStep, or of seekBack when `back`, among the steps a
// window holds, without running the program again: `source` and `kind`
// their columns as runSteps gives them, `start` the first, `depth` the
// calls active before it, `steps` the whole run's count.  The step found,
// -1 for none, null when the steps held do not decide it.  The columns are
// copied once a call, a typed array's set into the module's memory: with
// the call, 0.08 ms for 100,000 steps.
val seek_held(val source, val kind, val start, val depth, val steps, val at, val target, bool back) {
    // A breakpoint list is no longer than the lines of a program the page
    // edits.
    constexpr double most_lines = 1 << 20;
    return checked([&]() -> val {
        const std::vector<int> sources = emscripten::convertJSArrayToNumberVector<int>(source);
        const std::vector<unsigned char> kinds = emscripten::convertJSArrayToNumberVector<unsigned char>(kind);
        if (kinds.size() != sources.size()) throw refused{"kind must hold a step for each of source"};
        constexpr unsigned char last_kind = static_cast<unsigned char>(debug::step_kind::opening);
        if (std::any_of(kinds.begin(), kinds.end(), [](unsigned char k) { return k > last_kind; })) {
            throw refused{"a kind must be a whole number from 0 to 4"};
        }
        const std::uint64_t first = count(start, "start");
        const debug::held_steps h{sources, kinds, first,
                                  static_cast<std::size_t>(whole(depth, "depth", 0, std::numeric_limits<int>::max())),
                                  first + sources.size() >= count(steps, "steps")};
        const debug::seek_target t = seek_target(most_lines, target);
        const std::optional<std::int64_t> found =
            back ? debug::seek_held_back(h, count(at, "before"), t) : debug::seek_held(h, count(at, "from"), t);
        return found ? val(static_cast<double>(*found)) : val::null();
    });
}

// A real as the machine writes it, "7.0", "1e+16".
std::string format_real(double x) {
    char num[32];
    return std::string(num, vm::format_real(x, num));
}

}  // namespace

EMSCRIPTEN_BINDINGS(minipas) {
    emscripten::function("compile", +[](const std::string& s) { return compile_source(s, false); });
    emscripten::function("compileAsDefined", +[](const std::string& s) { return compile_source(s, true); });
    emscripten::function("run", &run);
    emscripten::function("runSource", &run_source);
    emscripten::function("runSteps", &run_steps);
    emscripten::function("seekStep", &seek_step);
    emscripten::function("seekBack", &seek_back);
    emscripten::function("seekHeld", &seek_held);
    emscripten::function("formatReal", &format_real);
}
