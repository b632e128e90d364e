/*
 * Keeps a session as one small file holding 64 hex digits and a newline. Create makes sure of the
 * folder, draws a random id, writes it to a temporary file and renames that over the session file,
 * so a failed write leaves an earlier session in place. Valid reads the file back and accepts just
 * that form, with the owner and mode Create gives it.
 */
#include "platform/services/SessionFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace dd {
namespace {

constexpr std::size_t kIdBytes = 32;

bool PrivateFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st {};
  // lstat does not follow a symbolic link in the folder's place, so such a link is refused as not
  // being a directory.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // 077 picks out the group and other bits: 0755 leaves 055 and needs the chmod, 0700 leaves 0.
  return (st.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

std::optional<std::string> SessionFile::RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  std::size_t done = 0;
  while (done < bytes) {
    // The call may return fewer bytes than asked for, so the loop continues from `done`.
    ssize_t n = getrandom(raw.data() + done, bytes - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    done += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : raw) hex += {kHex[b >> 4], kHex[b & 15]};
  return hex;
}

SessionFile::SessionFile(std::string secretsFolder, std::string service)
    : folder_(std::move(secretsFolder)), path_(folder_ + "/" + service + ".session") {}

bool SessionFile::Create(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "The session cannot be kept in " + folder_ + ": " + why;
    return false;
  };
  if (!PrivateFolder(folder_)) return fail("the folder is not the user's own");
  std::optional<std::string> random = RandomHex(kIdBytes);
  if (!random) return fail("no random source");
  std::string id = *random + "\n";
  std::string temp = path_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  // The mode given to open counts only for a newly created file, so a leftover temporary needs
  // fchmod. The sync comes before the rename so that the final name refers to content already on
  // disk.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size()) &&
            ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return fail("it cannot be written");
  }
  return true;
}

bool SessionFile::Valid() const {
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  // Room for 66 bytes, one more than the 65 of a good file, so a longer file shows up as a wrong
  // length.
  char text[kIdBytes * 2 + 2] = {};
  bool owned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
  ssize_t n = owned ? ::read(fd, text, sizeof text) : -1;
  ::close(fd);
  if (n != static_cast<ssize_t>(kIdBytes * 2 + 1) || text[kIdBytes * 2] != '\n') return false;
  for (std::size_t i = 0; i < kIdBytes * 2; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

void SessionFile::Remove() { ::unlink(path_.c_str()); }

}  // namespace dd
