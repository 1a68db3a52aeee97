// Runs a command line through the shell for the end-to-end tests, feeding a
// file to its standard input and collecting its output and exit status.
#pragma once

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vmtest {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh directory per test, so parallel test processes never collide;
// it goes away with the test.
class scratch_dir {
public:
    scratch_dir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("minipas-vm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~scratch_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    operator const std::filesystem::path&() const { return path_; }

private:
    std::filesystem::path path_;
};

// `out_to` sends standard output elsewhere (e.g. /dev/full); `out` is then empty.
inline Result run(const std::string& command, const std::string& input, const std::filesystem::path& dir,
                  const std::string& out_to = "") {
    std::ofstream(dir / "stdin", std::ios::binary) << input;
    std::ofstream(dir / "stdout", std::ios::binary);
    std::string line = command + " < " + quote((dir / "stdin").string()) + " > " +
                       quote(out_to.empty() ? (dir / "stdout").string() : out_to) + " 2> " +
                       quote((dir / "stderr").string());
    int raw = std::system(line.c_str());
    Result r;
    r.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "stdout");
    r.err = slurp(dir / "stderr");
    return r;
}

}  // namespace vmtest
