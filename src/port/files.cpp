/*
 * Tells whether two names, or an open descriptor and a name, reach one file, and cuts an
 * unfinished last line off a file. The comparisons rest on the device and inode from stat or
 * fstat, which follow links, and a failed call counts as no match. No state is kept between calls.
 */
#include "port/files.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool same_as(const struct stat& source, const char* output) {
    struct stat out {};
    return S_ISREG(source.st_mode) && stat(output, &out) == 0 && same_inode(source, out);
}

}  // namespace

bool is_directory(const char* path) {
    struct stat s {};
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

bool same_file(const char* source, const char* output) {
    struct stat s {};
    return stat(source, &s) == 0 && same_as(s, output);
}

bool same_file(int source_fd, const char* output) {
    struct stat s {};
    return fstat(source_fd, &s) == 0 && same_as(s, output);
}

bool same_output(const char* a, const char* b) {
    namespace fs = std::filesystem;
    // Equal spellings match even before the file exists, when stat would fail.
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
    struct stat sa {}, sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && same_inode(sa, sb);
}

void cut_to_whole_lines(const char* path) {
    int fd = open(path, O_RDWR);
    if (fd < 0) return;
    struct stat s {};
    if (fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
        // Back from the end, a block at a time, to the last newline.
        off_t end = s.st_size, keep = -1;
        char block[4096];
        while (end > 0 && keep < 0) {
            // A 5000-byte file is read as bytes 904 to 4999, then 0 to 903.
            off_t from = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
            ssize_t n = pread(fd, block, static_cast<std::size_t>(end - from), from);
            if (n != end - from) break;  // unread: the file is left as it is
            for (ssize_t i = n; i > 0 && keep < 0; --i)
                if (block[i - 1] == '\n') keep = from + i;
            end = from;
        }
        // With no newline found, end is 0 only if every block was read; after a failed read it is
        // still positive, so nothing is cut.
        if (keep < 0 && end == 0) keep = 0;
        if (keep >= 0 && keep < s.st_size) {
            int ignored = ftruncate(fd, keep);
            (void)ignored;
        }
    }
    close(fd);
}
