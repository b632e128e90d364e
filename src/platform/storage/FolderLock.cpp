/*
 * Takes an exclusive flock on a lock file in the given folder and ties it to the life of one
 * object. TryAcquire does not wait: it returns the lock, or null with the reason. The constructor
 * takes a private Token, so outside code has to go through TryAcquire, while make_unique can still
 * call it. The lock file itself stays behind after release.
 */
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dd {

std::unique_ptr<FolderLock> FolderLock::TryAcquire(const std::string& dir, std::string* error, Failure* failure) {
  std::string path = dir + "/" + kFileName;
  auto fail = [&](Failure why, const std::string& text) -> std::unique_ptr<FolderLock> {
    if (error) *error = text;
    if (failure) *failure = why;
    return nullptr;
  };
  if (failure) *failure = Failure::None;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail(Failure::Unavailable, "cannot open lock file " + path + ": " + std::strerror(errno));
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is saved before close can change it; it decides between a held lock and one that
    // cannot be had.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return fail(Failure::Held, "the data folder " + dir + " is in use by another game");
    return fail(Failure::Unavailable, "cannot lock " + path + ": " + std::strerror(err));
  }
  // The pid is only a hint for a person looking at the folder; the flock is the lock.
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter pid would leave old digits: 99 written over 12345 would read 99,
  // then 45 on the next line.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::write(fd, pid.data(), pid.size());
  }
  return std::make_unique<FolderLock>(Token{}, fd, std::move(path));
}

FolderLock::FolderLock(Token, int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the flock.
  ::close(fd_);
}

}  // namespace dd
