// Runs independent pieces of work in parallel child processes (forked, so
// each starts with everything the parent knows) and hands each result back
// to the parent as it ends.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace check {

// work(i, scratch) runs in a child for each i in [0, count), at most
// `parallel` at a time, with a directory path of its own to use; its result
// goes to done(i, result) in the parent, in the order the jobs end.  A job
// that dies gives an empty result.  When done returns false, no more jobs
// start and those running finish; when the parent is interrupted (SIGINT,
// SIGTERM), the workers are stopped at once with the compilers they run, and
// their jobs give empty results.  Returns false when interrupted.
bool run_jobs(std::size_t count, int parallel, const std::filesystem::path& scratch,
              const std::function<std::string(std::size_t, const std::filesystem::path&)>& work,
              const std::function<bool(std::size_t, std::string)>& done);

// In the parent: SIGINT and SIGTERM stop run_jobs instead of the process, so
// it can clean up, and SIGPIPE is ignored.  In each job the default action
// is back, after the compiler it is running (if any) has been killed.
void catch_interrupts();
bool interrupted();

}  // namespace check
