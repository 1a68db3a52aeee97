// The failures folder's files: whole or not there, and never written
// through a link.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "check/failure_files.h"

using namespace check;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh tree: "folder" is where the functions under test write, "elsewhere"
// holds link targets and copy sources, so a stray write or leftover shows up in one or the other.
class failure_files : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's tree.
        dir = fs::temp_directory_path() / ("minipas-failure-files-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left if it died before
        // TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        fs::create_directories(dir / "elsewhere");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The names in the folder: nothing of a temporary file may stay.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const fs::directory_entry& e : fs::directory_iterator(dir / "folder")) n.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(n.begin(), n.end());
        return n;
    }
    fs::path dir;
};

}  // namespace

TEST_F(failure_files, a_link_at_the_name_is_replaced_and_its_target_left_alone) {
    const fs::path target = dir / "elsewhere" / "precious.txt", copied = dir / "elsewhere" / "copied.txt";
    std::ofstream(target) << "precious\n";
    std::ofstream(copied) << "copied bytes\n";
    // Both links lead to the same target, so a write through either one would change the precious
    // text.
    for (const char* name : {"valid-1.pas", "valid-1.lst"}) fs::create_symlink(target, dir / "folder" / name);
    replace_file(dir / "folder" / "valid-1.pas", "program text\n");
    replace_file_with_copy(dir / "folder" / "valid-1.lst", copied);
    EXPECT_EQ(slurp(target), "precious\n");
    // is_symlink looks at the name itself without following it, so this proves the link was
    // replaced by a file.
    for (const char* name : {"valid-1.pas", "valid-1.lst"}) EXPECT_FALSE(fs::is_symlink(dir / "folder" / name)) << name;
    EXPECT_EQ(slurp(dir / "folder" / "valid-1.pas"), "program text\n");
    EXPECT_EQ(slurp(dir / "folder" / "valid-1.lst"), "copied bytes\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"valid-1.lst", "valid-1.pas"}));
}

// A write cut short by the file size limit (a full disk behaves alike)
// leaves the old file as it was and no part of the new one.
TEST_F(failure_files, a_write_that_fails_half_way_leaves_no_part_of_the_file) {
    const fs::path file = dir / "folder" / "valid-1.asm", big = dir / "elsewhere" / "big";
    std::ofstream(file) << "old\n";
    std::ofstream(big) << std::string(20000, 'b');
    // The file size limit holds for a whole process, so it is set in a child and the test process
    // keeps its own.
    pid_t pid = fork();
    if (pid == 0) {
        // By default this signal ends the process. Ignored, the write past the limit returns an
        // error instead, and the functions get to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        // 8192 bytes is less than the 20000 to be written, so some of the data fits before the
        // failure.
        rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        int thrown = 0;
        // Round 0 saves a text and round 1 copies a file, both onto the same old file.
        for (int k = 0; k < 2; ++k) {
            try {
                if (k == 0) replace_file(file, std::string(20000, 'a'));
                else replace_file_with_copy(file, big);
            } catch (const std::runtime_error& e) {
                // The bool adds 1 only when the message names the file that could not be saved, so
                // a missing exception or another message leaves the count below 2.
                thrown += std::string(e.what()).starts_with("cannot save " + file.string() + ": ");
            }
        }
        // Leaves at once, without TearDown, which would delete the folder the parent still checks,
        // and without going on to the remaining tests.
        std::_Exit(thrown == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(slurp(file), "old\n");
    EXPECT_EQ(names(), std::vector<std::string>{"valid-1.asm"});
}

TEST_F(failure_files, a_name_that_cannot_be_taken_leaves_nothing_behind) {
    fs::create_directories(dir / "folder" / "valid-1.err" / "inside");  // rename cannot replace it
    EXPECT_THROW(replace_file(dir / "folder" / "valid-1.err", "text"), std::runtime_error);
    // The parent directory does not exist, so nothing can be created beside the name either.
    EXPECT_THROW(replace_file(dir / "folder" / "missing" / "valid-1.err", "text"), std::runtime_error);
    EXPECT_THROW(replace_file_with_copy(dir / "folder" / "valid-1.lst", dir / "no-such-file"), std::runtime_error);
    // Only the directory made above remains: valid-1.lst was not begun and no temporary name
    // stayed.
    EXPECT_EQ(names(), std::vector<std::string>{"valid-1.err"});
}
