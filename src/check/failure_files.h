// The files of the failures folder, written so that a file is either whole
// or not there: each goes under a temporary name of its own in the folder
// (made with O_EXCL, so never through a link) and is renamed into place.  A
// link planted at a file's name is replaced by the file, never followed.
#pragma once

#include <filesystem>
#include <string_view>

namespace check {

// Both throw std::runtime_error "cannot save PATH: REASON", leaving nothing
// of their own behind.
void replace_file(const std::filesystem::path& path, std::string_view text);
// `path` becomes a copy of the file `from`.
void replace_file_with_copy(const std::filesystem::path& path, const std::filesystem::path& from);

}  // namespace check
