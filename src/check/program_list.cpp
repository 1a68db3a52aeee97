/*
 * Builds the entries a check works on: it locates the bundled directories, reads .pas files into
 * program_to_check values, and puts generated programs into the same struct. bundled_programs
 * lists both directories and sends each path through program_from_file, which also picks up the
 * area line from the .expect file beside the source. No state is kept between calls.
 */
#include "check/program_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace check {

namespace fs = std::filesystem;

bundled_directories find_bundled(const fs::path& executable_dir) {
    const fs::path installed = executable_dir / ".." / "share" / "minipas" / "check";
    std::error_code ec;
    // Only the cases directory is tested; examples is taken to lie beside it. Passing ec makes a
    // missing directory count as false instead of throwing.
    if (fs::is_directory(installed / "cases", ec))
        return {(installed / "examples").lexically_normal(), (installed / "cases").lexically_normal()};
    return {MINIPAS_CHECK_EXAMPLES_DIR, MINIPAS_CHECK_CASES_DIR};
}

namespace {

// A directory that cannot be opened gives an empty list, because the iterator gets ec. Iteration
// order is unspecified, hence the sort.
std::vector<fs::path> sources_in(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".pas") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// The "area" line a case's NAME.expect holds before its first section;
// empty without one.
std::string case_area(fs::path source) {
    // replace_extension changes the path in place, so source is taken by value. Without an .expect
    // file the first getline fails and the area stays empty.
    std::ifstream expect(source.replace_extension(".expect"), std::ios::binary);
    std::string line;
    while (std::getline(expect, line) && !line.starts_with("--- "))
        if (line.starts_with("area ")) return line.substr(5);
    return "";
}

}  // namespace

std::vector<program_to_check> bundled_programs(const bundled_directories& dirs) {
    std::vector<program_to_check> programs;
    for (const fs::path& p : sources_in(dirs.examples)) programs.push_back(program_from_file(p, "example"));
    for (const fs::path& p : sources_in(dirs.cases)) programs.push_back(program_from_file(p, "compiler case"));
    return programs;
}

program_to_check program_from_file(const fs::path& path, const std::string& origin) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!fs::is_regular_file(path, ec) || !in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    program_to_check p;
    p.name = path.stem().string();
    p.origin = origin;
    p.path = path;
    p.program.text = text.str();
    p.area = case_area(path);
    return p;
}

program_to_check program_generated(generation_mode mode, unsigned seed) {
    generated_program g = generate_program(mode, seed);
    program_to_check p;
    p.name = g.name;
    p.origin = "generated";
    p.program = std::move(g.program);
    p.mode = mode;
    p.seed = seed;
    p.change = std::move(g.change);
    return p;
}

}  // namespace check
