// Which names and descriptors are the same file: the one check that keeps
// a tool from truncating its own source, shared by minipas and minipas-vm.
#pragma once

// Whether `path` names a directory.
bool is_directory(const char* path);

// Whether the output path names the regular file that `source` names, or
// that descriptor `source_fd` has open: by device and inode, so through any
// link too.  False when either does not exist or the source is not a
// regular file (a terminal or a pipe is never truncated by opening a file).
bool same_file(const char* source, const char* output);
bool same_file(int source_fd, const char* output);

// Whether two output paths name one file: the same path once normalized
// ("./x" and "x"), or, for files that exist, the same device and inode.
bool same_output(const char* a, const char* b);

// Cuts a regular file back to the end of its last whole line (to nothing
// when it has no newline); anything else is left as it is.
void cut_to_whole_lines(const char* path);
