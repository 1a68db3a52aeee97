/*
 * Writes files so that a reader finds either the old contents or the complete new ones under the
 * final name. Both public functions hand a filling step to replace_with, which runs it on a
 * temporary file and renames that into place. Failures travel as errno values and become an
 * exception at the end.
 */
#include "check/failure_files.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace check {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void cannot_save(const fs::path& path, int error) {
    throw std::runtime_error("cannot save " + path.string() + ": " + std::strerror(error));
}

// 0 or an errno.
int write_all(int fd, const char* data, std::size_t size) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped. A result
    // of 0 counts as EIO, or the loop might never end.
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// `fill` writes the contents to the descriptor and returns 0 or an errno.
void replace_with(const fs::path& path, const std::function<int(int)>& fill) {
    // The temporary file lies beside its target because rename cannot cross file systems:
    // "out/a.pas" is first written as "out/.a.pas." plus six random characters.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string temp = dir.string();
    temp.append("/.").append(path.filename().string()).append(".XXXXXX");
    int fd = mkstemp(temp.data());
    if (fd < 0) cannot_save(path, errno);
    // mkstemp makes it private; the saved files are as readable as any other.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old one is put back at once. A mask of 022
    // gives mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    int error = fill(fd);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        // The error was stored before this call, which may change errno.
        unlink(temp.c_str());
        cannot_save(path, error);
    }
}

}  // namespace

void replace_file(const fs::path& path, std::string_view text) {
    replace_with(path, [&](int fd) { return write_all(fd, text.data(), text.size()); });
}

void replace_file_with_copy(const fs::path& path, const fs::path& from) {
    replace_with(path, [&](int fd) {
        int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return errno;
        char block[1 << 16];
        int error = 0;
        for (;;) {
            ssize_t n = read(in, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            // At the end of the input n is 0 and `error` is still 0, which lets the rename go
            // ahead.
            if (n <= 0) break;
            if ((error = write_all(fd, block, static_cast<std::size_t>(n))) != 0) break;
        }
        close(in);
        return error;
    });
}

}  // namespace check
