#pragma once
#include <functional>

namespace dd::test {

// Runs `body` in a forked child, waits until the child writes one byte to the fd
// it is given (it has started its work), lets it run `runMs` more, then kills it
// with SIGKILL, as a power cut or a crash would. Returns false if the child died or
// never signalled. `whileRunning` (if any) runs in the parent just before the kill.
// The child never returns into the test runner.
bool RunAndKill(const std::function<void(int readyFd)>& body, int runMs,
                const std::function<void()>& whileRunning = {});

// Runs `body` in a forked child and returns its exit status (or -1).
int RunInChild(const std::function<int()>& body);

}  // namespace dd::test
