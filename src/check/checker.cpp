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

struct both_runs {
    run_outcome minipas, yours;
};

both_runs run_both(const check_settings& s, const std::string& name, const std::string& text, const fs::path& scratch) {
    const std::string source = name + ".pas";
    both_runs r;
    r.minipas = run_compiler(s.reference, source, text, scratch / "minipas", s.timeout_seconds);
    r.yours = run_compiler(s.candidate, source, text, scratch / "yours", s.timeout_seconds);
    return r;
}

// A worker that died leaves no result: said so as minipas's failure, which
// no candidate can match.
both_runs read_runs(record_reader& r) {
    both_runs b{r.outcome(), r.outcome()};
    if (!r.ok()) {
        b.minipas = run_outcome{};
        b.minipas.err = "minipas-check: the worker process for this program died\n";
    }
    return b;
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
    int attempt = 0;
    auto still_differs = [&](const std::string& text) {
        const fs::path dir = scratch / std::to_string(attempt++);
        // minipas first: it is quick, and a program it now reads differently is no use.
        run_outcome m = run_compiler(s.reference, source, text, dir / "minipas", s.timeout_seconds);
        if (m.end != run_end::exited || m.code != kind.minipas_status || error_message(m) != kind.minipas_error)
            return false;
        run_outcome y = run_compiler(s.candidate, source, text, dir / "yours", timeout);
        std::optional<difference_kind> k = kind_of(m, y, s.timeout_seconds);
        return k && *k == kind;
    };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(s.shrink_seconds));
    shrink_result shrunk = shrink(c.program.program, still_differs, deadline);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    both_runs last = run_both(s, c.program.name, shrunk.program.text, scratch / "last");
    const std::optional<difference_kind> k = kind_of(last.minipas, last.yours, s.timeout_seconds);
    const bool kept = k && *k == kind;  // else the program stays as it was, with its runs
    record_writer w;
    w.add(kept);
    if (!kept) return w.bytes();
    w.add(shrunk.program.text);
    w.add(shrunk.tries);
    w.add(shrunk.out_of_time);
    w.add(static_cast<long long>(seconds * 1000));
    w.add(last.minipas);
    w.add(last.yours);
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
            both_runs b = run_both(s, programs[i].name, programs[i].program.text, scratch);
            record_writer w;
            w.add(b.minipas);
            w.add(b.yours);
            return w.bytes();
        },
        [&](std::size_t i, std::string bytes) {
            if (bytes.empty() && interrupted()) return false;  // its worker was stopped, not broken
            record_reader r(std::move(bytes));
            both_runs b = read_runs(r);
            checked_program c;
            c.program = std::move(programs[i]);
            c.original_lines = count_lines(c.program.program.text);
            c.minipas = std::move(b.minipas);
            c.yours = std::move(b.yours);
            // With no finished run of minipas there is nothing to hold the
            // candidate's to: neither a pass nor a failure.
            c.not_checked = c.minipas.end != run_end::exited;
            if (!c.not_checked) {
                c.differences = compare_runs(c.minipas, c.yours, s.timeout_seconds);
                c.kind = kind_of(c.minipas, c.yours, s.timeout_seconds);
            }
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
                both_runs b = read_runs(r);
                if (!r.ok()) return true;  // the program stays as it was
                checked_program& c = *results[to_shrink[j]];
                c.shrunk = text.size() < c.program.program.text.size();
                c.program.program = program_text{std::move(text), {}};
                c.shrink_tries = tries;
                c.shrink_out_of_time = out_of_time;
                c.shrink_seconds = seconds;
                c.minipas = std::move(b.minipas);
                c.yours = std::move(b.yours);
                c.differences = compare_runs(c.minipas, c.yours, s.timeout_seconds);
                c.kind = kind_of(c.minipas, c.yours, s.timeout_seconds);
                keep_on_disk(c, s.scratch / ("kept-" + std::to_string(to_shrink[j])));
                return true;
            });
        run.interrupted = !finished;
    }

    for (std::size_t i = 0; i < cut; ++i) {
        checked_program& c = *results[i];
        c.area = c.program.mode ? area_of_generated(*c.program.mode, c.differences, c.minipas.file)
                                : area_of_name(c.program.name);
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
