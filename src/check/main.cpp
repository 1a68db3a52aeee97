// minipas-check: runs a compiler under test and minipas on the same programs
// (the bundled examples and compiler cases, named files, generated
// programs) and reports every difference, with a shrunk program to
// reproduce it.  Exit status: 0 when all agree, 1 when a program differs or
// the run was interrupted, 2 for a bad command line.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "check/checker.h"
#include "check/jobs.h"
#include "check/options.h"
#include "check/program_list.h"
#include "check/report.h"

namespace fs = std::filesystem;

namespace {

bool executable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// The command as it will run from another directory: its program made
// absolute when given as a path (found on PATH otherwise, as a shell does),
// and each argument that names an existing file made absolute.
std::vector<std::string> resolve_candidate(const std::vector<std::string>& given) {
    std::vector<std::string> run = given;
    const std::string& program = given.front();
    if (program.find('/') != std::string::npos) {
        if (!executable(program)) throw check::usage_error{"cannot run " + program + ": not an executable file"};
        run.front() = fs::absolute(program).string();
    } else {
        bool found = false;
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= dirs.size() && !found;) {
            std::size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string dir = dirs.substr(start, end - start);
            found = executable(fs::path(dir.empty() ? "." : dir) / program);
            start = end + 1;
        }
        if (!found) throw check::usage_error{"cannot run " + program + ": not found on PATH"};
    }
    std::error_code ec;
    for (std::size_t i = 1; i < run.size(); ++i)
        if (!run[i].starts_with('-') && fs::exists(run[i], ec)) run[i] = fs::absolute(run[i]).string();
    return run;
}

// Two files with one stem get names of their own.
void make_names_unique(std::vector<check::program_to_check>& programs) {
    std::set<std::string> taken;
    for (check::program_to_check& p : programs) {
        std::string name = p.name;
        for (int k = 2; !taken.insert(name).second; ++k) name = p.name + "-" + std::to_string(k);
        p.name = name;
    }
}

int run(const check::options& opt) {
    if (opt.generate) {
        std::cout << check::generate_program(opt.only.value_or(check::generation_mode::valid), *opt.seed).program.text;
        return 0;
    }
    std::error_code ec;
    const fs::path self_dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    const fs::path reference = opt.reference.empty() ? self_dir / "minipas" : fs::absolute(opt.reference);
    if (!executable(reference)) throw check::usage_error{"no minipas to compare with at " + reference.string()};

    check::check_settings s;
    s.reference = {reference.string()};
    s.form = opt.form;
    s.candidate = resolve_candidate(opt.candidate);
    s.timeout_seconds = opt.timeout_seconds;
    s.shrink_seconds = opt.shrink_seconds;
    s.shrink_count = opt.shrink_count;
    s.max_failures = opt.max_failures;
    s.parallel = opt.jobs > 0 ? opt.jobs : std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    s.failures_dir = opt.failures_dir;

    check::report_header h;
    h.reference = reference.string();
    h.form = opt.form;
    h.candidate = opt.candidate;
    h.timeout_seconds = opt.timeout_seconds;
    std::vector<check::program_to_check> programs;
    try {
        for (const std::string& f : opt.files) programs.push_back(check::program_from_file(f, "file"));
        if (opt.files.empty() && opt.bundled) programs = check::bundled_programs(check::find_bundled(self_dir));
    } catch (const std::runtime_error& e) {
        throw check::usage_error{e.what()};
    }
    for (const check::program_to_check& p : programs) {
        h.examples += p.origin == "example";
        h.cases += p.origin == "compiler case";
        h.files += p.origin == "file";
    }
    if (opt.random > 0) {
        // A seed from the clock leaves room for the N-1 after it.
        const unsigned room = check::max_seed - static_cast<unsigned>(opt.random - 1);
        h.seed = opt.seed ? *opt.seed : static_cast<unsigned>(std::random_device{}() % (std::uint64_t{room} + 1));
        static const check::generation_mode all[] = {check::generation_mode::valid, check::generation_mode::fault,
                                                      check::generation_mode::mutate};
        for (int k = 0; k < opt.random; ++k)
            programs.push_back(check::program_generated(opt.only ? *opt.only : all[k % 3],
                                                        *h.seed + static_cast<unsigned>(k)));
        h.generated = static_cast<std::size_t>(opt.random);
    }
    make_names_unique(programs);
    h.programs = programs.size();

    std::string scratch = (fs::absolute(fs::temp_directory_path(ec)) / "minipas-check-XXXXXX").string();
    if (!mkdtemp(scratch.data())) throw check::usage_error{"cannot make a temporary directory " + scratch};
    s.scratch = scratch;
    check::catch_interrupts();
    check::check_run result;
    try {
        result = check::check_programs(std::move(programs), s);
    } catch (...) {
        fs::remove_all(s.scratch, ec);
        throw;
    }
    fs::remove_all(s.scratch, ec);
    if (opt.json) check::write_json_report(std::cout, h, result);
    else check::write_text_report(std::cout, h, result);
    std::cout.flush();
    if (!result.save_error.empty()) std::cerr << "minipas-check: " << result.save_error << "\n";
    bool all_agree = !result.interrupted;
    for (const check::checked_program& c : result.programs)
        all_agree = all_agree && c.differences.empty() && !c.not_checked;
    return all_agree ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A candidate's outputs come in as strings of tens of MiB.  glibc raises
    // its mmap threshold to the size of each such block freed, and later ones
    // then stay in the heap: 2 programs peaked at 100 MB, 8 at 135 MB.  A
    // fixed threshold hands every large block back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    try {
        check::options opt = check::parse_options(argc, argv);
        if (opt.help) {
            std::cout << check::usage_text;
            return 0;
        }
        return run(opt);
    } catch (const check::usage_error& e) {
        std::cerr << "minipas-check: " << e.message << "\n" << check::usage_text;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "minipas-check: " << e.what() << "\n";
        return 2;
    }
}
