/*
 * Stores whole files by id in one folder. Write and Read check the id before they build a path
 * from it, and report refusals and most failures through the log function as well as the return
 * value. Write goes through a temporary file, a sync, a rename and a sync of the folder, in that
 * order, so a reader meets either the old content or the new. The folder has to exist before
 * Write, which does not create it.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/storage/StorageLog.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. The passwd entry comes next, and the current folder is the last
  // resort.
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// write may take only part of the data, so the loop moves on by what was taken and repeats a call
// that a signal interrupted.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is only durable once the folder entry itself is on disk.
void SyncFolder(const std::string& dir) {
  // Best effort: the rename has already happened by now, so a failure here is not reported.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string DataFolder::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and must be ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "discduel").string();
  return (fs::path(HomeFolder()) / ".local" / "share" / "discduel").string();
}

bool DataFolder::IsValidId(const std::string& id) {
  // The 200 byte cap leaves room for the temporary name in Write, which adds 12 characters: 212 at
  // most, within the usual 255 byte limit for a file name. The leading dot test covers "." and
  // ".." as well.
  if (id.empty() || id.size() > 200 || id[0] == '.') return false;
  for (char c : id) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

DataFolder::DataFolder(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {}

bool DataFolder::EnsureExists() {
  std::error_code ec;
  fs::create_directories(path_, ec);
  // What counts is whether a folder is there now, not whether this call created it.
  if (fs::is_directory(path_)) return true;
  StorageLog(log_, "Data folder: cannot create " + path_ + ": " +
                       (ec ? ec.message() : std::string("not a folder")));
  return false;
}

std::string DataFolder::FilePath(const std::string& id) const { return path_ + "/" + id; }

bool DataFolder::CheckId(const std::string& id) const {
  if (IsValidId(id)) return true;
  StorageLog(log_, "Data folder: refused file id \"" + id + "\" (not a plain file name)");
  return false;
}

bool DataFolder::Write(const std::string& id, const std::vector<uint8_t>& bytes) {
  if (!CheckId(id)) return false;
  std::string target = FilePath(id);
  // The leading dot keeps temporaries apart from valid ids. Being in the same folder keeps the
  // rename within one file system, where it replaces the target in one step.
  std::string temp = path_ + "/." + id + ".tmp-XXXXXX";
  // mkostemp writes the chosen name over the X's in `temp`, so later steps use the real name. The
  // file is created with mode 0600, and the rename carries that to the target.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    StorageLog(log_, "Data folder: cannot write " + target + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Kept at once, since close and unlink below may change errno before the message is built.
  int savedErrno = errno;
  // close stands first so that the descriptor is closed even when the write failed.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    StorageLog(log_, "Data folder: cannot write " + target + ": " + std::strerror(savedErrno));
    return false;
  }
  SyncFolder(path_);
  return true;
}

std::optional<std::vector<uint8_t>> DataFolder::Read(const std::string& id) const {
  if (!CheckId(id)) return std::nullopt;
  std::string file = FilePath(id);
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::vector<uint8_t>> result;
  // The checks use the open descriptor, so they describe the very file that is read below even if
  // the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    StorageLog(log_, "Data folder: " + file + " is not a regular file");
  } else if (static_cast<std::size_t>(st.st_size) > maxReadBytes_) {
    StorageLog(log_, "Data folder: " + file + " is too large (" + std::to_string(st.st_size) +
                         " bytes, limit " + std::to_string(maxReadBytes_) + ")");
  } else {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank while being read is returned as what was there.
    bytes.resize(got);
    result = std::move(bytes);
  }
  ::close(fd);
  return result;
}

// A bad id is simply absent here, without the log line that Read and Write give.
bool DataFolder::Exists(const std::string& id) const {
  if (!IsValidId(id)) return false;
  struct stat st {};
  return ::stat(FilePath(id).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace dd
