#pragma once
// Starts the real game as a child process, for the tests that kill it or watch it.
#include <string>
#include <vector>

#include <sys/types.h>

namespace reliability {

// Starts FLOCKUP_BINARY with `args`, its output into `log` (or nowhere when empty); the process id.
pid_t Start(const std::vector<std::string>& args, const std::string& log = "");
// Waits for the child; its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid);

}  // namespace reliability
