/*
 * Checks that a folder has at most one lock holder at a time, within a process and between
 * processes. A lock lasts as long as the object TryAcquire returns, and a null result means
 * refusal. Forked children play the other process, and one of them is killed while holding the
 * lock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/storage/FolderLock.h"

namespace dd {
namespace {

TEST(FolderLock, SecondLockInTheSameProcessFailsUntilReleased) {
  test::TempDir dir;
  std::string error;
  auto first = FolderLock::TryAcquire(dir.path(), &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(FolderLock::TryAcquire(dir.path(), &error), nullptr);
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  first.reset();
  // The reason is optional, so null may be passed for it.
  EXPECT_NE(FolderLock::TryAcquire(dir.path(), nullptr), nullptr);
}

TEST(FolderLock, ExcludesOtherProcessesAndDiesWithItsHolder) {
  test::TempDir dir;
  {
    auto held = FolderLock::TryAcquire(dir.path(), nullptr);
    ASSERT_NE(held, nullptr);
    // The child turns the result into an exit status: 0 if it got the lock, 1 if it was refused.
    EXPECT_EQ(test::RunInChild([&] { return FolderLock::TryAcquire(dir.path(), nullptr) ? 0 : 1; }),
              1);
  }
  EXPECT_EQ(test::RunInChild([&] { return FolderLock::TryAcquire(dir.path(), nullptr) ? 0 : 1; }), 0);

  // While a child holds the folder we are shut out; once it is killed outright the
  // folder is free again, so a crash never leaves a stale lock.
  bool refusedWhileHeld = false;
  ASSERT_TRUE(test::RunAndKill(
      [&](int readyFd) {
        auto lock = FolderLock::TryAcquire(dir.path(), nullptr);
        // Leaving without sending the byte makes RunAndKill return false, so a failed lock fails
        // the test.
        if (!lock) ::_exit(3);
        char one = 1;
        [[maybe_unused]] ssize_t n = ::write(readyFd, &one, 1);
        // Keeps the lock object alive until the kill. No destructor runs then, so the release has
        // to come from the system.
        for (;;) ::pause();
      },
      0, [&] { refusedWhileHeld = FolderLock::TryAcquire(dir.path(), nullptr) == nullptr; }));
  EXPECT_TRUE(refusedWhileHeld);
  EXPECT_NE(FolderLock::TryAcquire(dir.path(), nullptr), nullptr);
}

TEST(FolderLock, MissingFolderGivesAnError) {
  test::TempDir dir;
  std::string error;
  // The lock does not create the folder, and the reason names the path.
  EXPECT_EQ(FolderLock::TryAcquire(dir.Sub("absent"), &error), nullptr);
  EXPECT_NE(error.find("absent"), std::string::npos) << error;
}

}  // namespace
}  // namespace dd
