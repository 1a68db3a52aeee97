#include "check/checker.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "check/area.h"
#include "check/failure_files.h"
#include "check/jobs.h"
#include "check/record.h"
#include "check/shrink.h"
#include "check/source_lines.h"

namespace check {

namespace fs = std::filesystem;

namespace {

// minipas in both of its forms, and the candidate, on one program.
struct runs {
    run_outcome as_defined, safer, yours;
};

runs run_all(const check_settings& s, const std::string& name, const std::string& text, const fs::path& scratch) {
    const std::string source = name + ".pas";
    runs r;
    r.as_defined = run_compiler(reference_command(s, true), source, text, scratch / "minipas", s.timeout_seconds);
    r.safer = run_compiler(reference_command(s, false), source, text, scratch / "safer", s.timeout_seconds);
    r.yours = run_compiler(s.candidate, source, text, scratch / "yours", s.timeout_seconds);
    return r;
}

void write_runs(record_writer& w, const runs& r) {
    w.add(r.as_defined);
    w.add(r.safer);
    w.add(r.yours);
}

// A worker that died leaves no result: said so as minipas's failure, which
// no candidate can match.
runs read_runs(record_reader& r) {
    runs b{r.outcome(), r.outcome(), r.outcome()};
    if (!r.ok()) {
        b.as_defined = run_outcome{};
        b.as_defined.err = "minipas-check: the worker process for this program died\n";
        b.safer = b.as_defined;
    }
    return b;
}

// Whether `a` is the closer miss: fewer parts differ, or the first comes
// later (a listing alone differs less than a status).
bool closer(const std::vector<difference>& a, const std::vector<difference>& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return !a.empty() && a.front().which > b.front().which;
}

// Holds the candidate to the form asked for.  When either will do, a
// candidate that differs from the definition passes by matching the safer
// form; one that matches neither is shown against the one it misses less,
// the definition on a tie.
void judge(checked_program& c, runs r, const check_settings& s) {
    // With no finished run of minipas there is nothing to hold the
    // candidate's to: neither a pass nor a failure.
    c.not_checked = (s.form != reference_form::safer && r.as_defined.end != run_end::exited) ||
                    (s.form != reference_form::as_defined && r.safer.end != run_end::exited);
    if (c.not_checked) {
        c.minipas = std::move(s.form == reference_form::safer || r.as_defined.end == run_end::exited ? r.safer : r.as_defined);
        c.yours = std::move(r.yours);
        c.differences.clear();
        c.kind.reset();
        return;
    }
    c.forms_differ = !compare_runs(r.as_defined, r.safer, s.timeout_seconds).empty();
    c.matched_safer = false;
    c.against_safer = s.form == reference_form::safer;
    c.minipas = std::move(c.against_safer ? r.safer : r.as_defined);
    c.differences = compare_runs(c.minipas, r.yours, s.timeout_seconds);
    if (s.form == reference_form::either && c.forms_differ && !c.differences.empty()) {
        std::vector<difference> from_safer = compare_runs(r.safer, r.yours, s.timeout_seconds);
        if (from_safer.empty() || closer(from_safer, c.differences)) {
            c.minipas = std::move(r.safer);
            c.differences = std::move(from_safer);
            c.matched_safer = c.differences.empty();
            c.against_safer = true;
        }
    }
    c.yours = std::move(r.yours);
    c.kind = kind_of(c.minipas, c.yours, s.timeout_seconds);
}

// The time limit of the runs while shrinking: ten times the candidate's
// slowest finished run so far, at least a second, at most the limit itself.
// A candidate that hangs then costs a second a try, not the whole limit.
double shrink_timeout(const std::vector<std::optional<checked_program>>& results, double timeout_seconds) {
    double slowest = 0;
    for (const std::optional<checked_program>& c : results)
        if (c && c->yours.end == run_end::exited) slowest = std::max(slowest, c->yours.seconds);
    return std::min(timeout_seconds, std::max(1.0, 10 * slowest));
}

std::string shrink_job(const checked_program& c, const check_settings& s, double timeout, const fs::path& scratch) {
    const difference_kind kind = *c.kind;
    const std::string source = c.program.name + ".pas";
    const bool held_to_safer = c.against_safer;
    int attempt = 0;
    auto still_differs = [&](const std::string& text) {
        const fs::path dir = scratch / std::to_string(attempt++);
        // minipas first: it is quick, and a program it now reads differently is no use.
        run_outcome m = run_compiler(reference_command(s, !held_to_safer), source, text, dir / "minipas", s.timeout_seconds);
        if (m.end != run_end::exited || m.code != kind.minipas_status || error_message(m) != kind.minipas_error)
            return false;
        run_outcome y = run_compiler(s.candidate, source, text, dir / "yours", timeout);
        std::optional<difference_kind> k = kind_of(m, y, s.timeout_seconds);
        if (!k || *k != kind) return false;
        if (s.form != reference_form::either) return true;
        // Still no match for the other form either, or the program would pass.
        run_outcome other = run_compiler(reference_command(s, held_to_safer), source, text, dir / "other", s.timeout_seconds);
        return !compare_runs(other, y, s.timeout_seconds).empty();
    };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(s.shrink_seconds));
    shrink_result shrunk = shrink(c.program.program, still_differs, deadline);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    runs last = run_all(s, c.program.name, shrunk.program.text, scratch / "last");
    checked_program judged;
    judge(judged, last, s);
    // Else the program stays as it was, with its runs.
    const bool kept = !judged.differences.empty() && judged.kind && *judged.kind == kind;
    record_writer w;
    w.add(kept);
    if (!kept) return w.bytes();
    w.add(shrunk.program.text);
    w.add(shrunk.tries);
    w.add(shrunk.out_of_time);
    w.add(static_cast<long long>(seconds * 1000));
    write_runs(w, last);
    return w.bytes();
}

// The start of a text kept in memory: its first line, at most
// kept_line_bytes of it (enough to tell an empty text, and to name the
// construct of an assembly's first line).
void keep_first_line(std::string& text) {
    std::size_t end = std::min(text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1, kept_line_bytes);
    text.resize(end);
    text.shrink_to_fit();
}

// Writes minipas's outputs for a differing program into `dir` and keeps
// only their start in memory, so the checker's memory does not grow with the
// number of differing programs.  When they cannot be written there, they
// stay whole in memory.
void keep_on_disk(checked_program& c, const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    try {
        replace_file(dir / "stdout", c.minipas.out);
        replace_file(dir / "stderr", c.minipas.err);
        replace_file(dir / output_name, c.minipas.file);
    } catch (const std::runtime_error&) {
        return;
    }
    c.kept = dir;
    for (run_outcome* o : {&c.minipas, &c.yours})
        for (std::string* t : {&o->out, &o->err, &o->file}) keep_first_line(*t);
}

}  // namespace

std::vector<std::string> reference_command(const check_settings& s, bool as_defined) {
    std::vector<std::string> command = s.reference;
    if (as_defined) command.push_back("--as-defined");
    return command;
}

void save_failure(const checked_program& c, const fs::path& pas) {
    std::error_code ec;
    fs::create_directories(pas.parent_path().empty() ? fs::path(".") : pas.parent_path(), ec);
    fs::path base = pas;
    auto save = [&](const char* extension, const char* kept_name, const std::string& text) {
        fs::path to = base.replace_extension(extension);
        if (c.kept.empty()) replace_file(to, text);
        else replace_file_with_copy(to, c.kept / kept_name);
    };
    replace_file(pas, c.program.program.text);
    if (c.minipas.wrote_file) save(".asm", output_name, c.minipas.file);
    else if (fs::remove(base.replace_extension(".asm"), ec); ec) throw std::runtime_error("cannot save " + base.string() + ": " + ec.message());
    save(".lst", "stdout", c.minipas.out);
    save(".err", "stderr", c.minipas.err);
    replace_file(base.replace_extension(".status"), std::to_string(c.minipas.code) + "\n");
}

check_run check_programs(std::vector<program_to_check> programs, const check_settings& s) {
    check_run run;
    const std::size_t n = programs.size();
    std::vector<std::optional<checked_program>> results(n);
    std::size_t complete = 0, cut = n;  // results [0, complete) are in; the run reports [0, cut)
    int failures = 0;
    bool done_all = run_jobs(
        n, s.parallel, s.scratch,
        [&](std::size_t i, const fs::path& scratch) {
            record_writer w;
            write_runs(w, run_all(s, programs[i].name, programs[i].program.text, scratch));
            return w.bytes();
        },
        [&](std::size_t i, std::string bytes) {
            if (bytes.empty() && interrupted()) return false;  // its worker was stopped, not broken
            record_reader r(std::move(bytes));
            runs b = read_runs(r);
            checked_program c;
            c.program = std::move(programs[i]);
            c.original_lines = count_lines(c.program.program.text);
            judge(c, std::move(b), s);
            if (!c.differences.empty()) keep_on_disk(c, s.scratch / ("kept-" + std::to_string(i)));
            else {
                // Nothing of an agreeing run is reported: its outputs need not be kept.
                c.minipas.out = c.minipas.err = c.minipas.file = std::string();
                c.yours = run_outcome{c.yours.end, c.yours.code, {}, {}, c.yours.wrote_file, {}, c.yours.seconds};
                c.program.program.spans.clear();
            }
            results[i] = std::move(c);
            if (cut < n) return false;
            for (; complete < n && results[complete]; ++complete) {
                if (results[complete]->differences.empty()) continue;
                if (s.max_failures > 0 && ++failures >= s.max_failures) {
                    cut = complete + 1;
                    run.stopped_at_max_failures = cut < n;
                    return false;
                }
            }
            return true;
        });
    run.interrupted = !done_all;
    // The report goes as far as the results do without a gap (an interrupt
    // or a worker that could not be started leaves some out).
    std::size_t have = 0;
    while (have < cut && results[have]) ++have;
    cut = have;
    run.interrupted = run.interrupted || (cut < n && !run.stopped_at_max_failures);

    std::vector<std::size_t> to_shrink;
    for (std::size_t i = 0; i < cut && s.shrink_seconds > 0; ++i)
        if (results[i]->program.mode && !results[i]->differences.empty() &&
            static_cast<int>(to_shrink.size()) < s.shrink_count)
            to_shrink.push_back(i);
    if (!run.interrupted && !to_shrink.empty()) {
        const double timeout = shrink_timeout(results, s.timeout_seconds);
        bool finished = run_jobs(
            to_shrink.size(), s.parallel, s.scratch,
            [&](std::size_t j, const fs::path& scratch) {
                return shrink_job(*results[to_shrink[j]], s, timeout, scratch);
            },
            [&](std::size_t j, std::string bytes) {
                record_reader r(std::move(bytes));
                if (r.number() == 0) return true;  // the program stays as it was
                std::string text = r.text();
                int tries = static_cast<int>(r.number());
                bool out_of_time = r.number() != 0;
                double seconds = static_cast<double>(r.number()) / 1000;
                runs b = read_runs(r);
                if (!r.ok()) return true;  // the program stays as it was
                checked_program& c = *results[to_shrink[j]];
                c.shrunk = text.size() < c.program.program.text.size();
                c.program.program = program_text{std::move(text), {}};
                c.shrink_tries = tries;
                c.shrink_out_of_time = out_of_time;
                c.shrink_seconds = seconds;
                judge(c, std::move(b), s);
                keep_on_disk(c, s.scratch / ("kept-" + std::to_string(to_shrink[j])));
                return true;
            });
        run.interrupted = !finished;
    }

    for (std::size_t i = 0; i < cut; ++i) {
        checked_program& c = *results[i];
        c.area = c.program.mode ? area_of_generated(*c.program.mode, c.differences, c.minipas.file)
                                : area_of_case(c.program.area);
        if (!c.differences.empty()) {
            for (difference& d : c.differences) {
                if (d.which != part::assembly || !d.at.minipas.present) continue;
                std::vector<int> lines = assembly_source_lines(c.program.program.text);
                if (d.at.line <= static_cast<int>(lines.size())) d.source_line = lines[static_cast<std::size_t>(d.at.line - 1)];
            }
            c.saved = s.failures_dir / (c.program.name + ".pas");
            if (run.save_error.empty()) {
                try {
                    save_failure(c, c.saved);
                } catch (const std::runtime_error& e) {
                    run.save_error = e.what();
                }
            }
        }
        run.programs.push_back(std::move(c));
    }
    return run;
}

}  // namespace check
