#include "port/files.h"

#include <filesystem>

#include <sys/stat.h>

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
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
    struct stat sa {}, sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && same_inode(sa, sb);
}
