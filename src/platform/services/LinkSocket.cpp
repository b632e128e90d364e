/*
 * Passes links from a second program to the running game over a Unix stream socket, one line of
 * text per connection, answered with a short acknowledgement. Both sides need the same path, which
 * PathFor derives from the data folder. The sender calls Send and waits for the answer; the game
 * holds the object made by Listen and calls Poll, which accepts new connections and then reads
 * them without blocking. A connection stays in peers_ until its line is whole, it fails or its
 * deadline passes.
 */
#include "platform/services/LinkSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/math/JsonLine.h"

namespace dd {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;
// A peer that has not sent its whole link by then is dropped, so a stuck writer costs
// nothing but its descriptor for a moment.
constexpr auto kPeerPatience = std::chrono::seconds(2);
constexpr std::size_t kMaxPeers = 16;
// Only the three characters travel, not the closing zero, hence sizeof kAck - 1 on both sides.
constexpr char kAck[] = "ok\n";

// The result of mkdir is ignored because the check after it decides for new and existing folders
// alike. lstat does not follow a symbolic link, so a link to a folder is refused too. Mode 0700
// passes; 0750 fails, since 0750 & 077 leaves 050.
bool PrivateFolder(const std::string& folder, std::string* error) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077)) {
    if (error) *error = folder + " is not a folder of this user's alone";
    return false;
  }
  return true;
}

// The path must fit with its closing zero: where sun_path has 108 bytes, as on Linux, 107
// characters pass and 108 are refused rather than cut.
bool Address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un addr;
  if (!Address(path, addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close may change errno, and Send tells NoGame from Failed by the errno of connect.
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// The kernel fills in these credentials, not the other program. A failed query counts as another
// user.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

// The time left is worked out anew each round, so a signal does not restart the wait: with 500 ms
// allowed and an interruption after 200, the next poll gets 300. A hang-up also returns true, and
// the caller's recv then sees the end.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) return false;
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

// Owns its descriptor: erasing a peer from peers_ is what closes the connection.
struct LinkSocket::Peer {
  int fd = -1;
  std::string text;
  Clock::time_point deadline;
  ~Peer() {
    if (fd >= 0) ::close(fd);
  }
};

std::string LinkSocket::PathFor(const std::string& dataDir, std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base =
      runtime && runtime[0] == '/' ? std::string(runtime) + "/discduel" : "/tmp/discduel-" + std::to_string(::getuid());
  if (!PrivateFolder(base, error)) return {};
  std::error_code ec;
  // One name for the folder however it is written: "data", "data/", "./data/.".
  std::string absolute = fs::weakly_canonical(fs::absolute(dataDir, ec), ec).lexically_normal().string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  Fnv1a64 hash;
  for (unsigned char c : absolute) hash.Add(c);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "link-";
  // Sixteen hex digits, from the highest four bits (shift 60) to the lowest (shift 0), so the name
  // keeps one length however long the data folder's path is.
  for (int i = 15; i >= 0; --i) name.push_back(kHex[(hash.value() >> (4 * i)) & 15]);
  return base + "/" + name + ".sock";
}

std::unique_ptr<LinkSocket> LinkSocket::Listen(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<LinkSocket> {
    if (error) *error = "Links: cannot listen at " + path + ": " + why;
    return nullptr;
  };
  sockaddr_un addr;
  if (!Address(path, addr)) return fail("the path is too long");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  // bind makes the socket file, so this error only says that the file exists; connecting tells a
  // live listener from a leftover.
  if (!bound && errno == EADDRINUSE) {
    int other = Connect(path);
    if (other >= 0) {
      ::close(other);
      ::close(fd);
      return fail("another game of this data folder is listening");
    }
    // Nobody answers: the socket of a game that ended without cleaning up.
    ::unlink(path.c_str());
    bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  // Never listen unbound: the system would give the socket a name nobody knows.
  if (!bound) {
    // Copied before close, which may overwrite errno.
    std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  ::chmod(path.c_str(), 0600);
  if (::listen(fd, 8) != 0) {
    ::close(fd);
    return fail(std::strerror(errno));
  }
  return std::make_unique<LinkSocket>(Listening{fd, path});
}

LinkSocket::LinkSocket(Listening listening) : fd_(listening.fd), path_(std::move(listening.path)) {}

// The object owns both the descriptor and the socket file. Removing the file lets the next game
// bind without the leftover check.
LinkSocket::~LinkSocket() {
  peers_.clear();
  ::close(fd_);
  ::unlink(path_.c_str());
}

LinkSocket::HandOver LinkSocket::Send(const std::string& path, const std::string& link,
                                      std::chrono::milliseconds timeout, std::string* error) {
  auto failed = [&](const std::string& why) {
    if (error) *error = "Links: the running game did not take the link: " + why;
    return HandOver::Failed;
  };
  // Nobody listening is told first: then this program becomes the game and judges the
  // link itself, however long it is.
  int fd = Connect(path);
  if (fd < 0) return errno == ENOENT || errno == ECONNREFUSED ? HandOver::NoGame : failed(std::strerror(errno));
  // A line break ends the link on the wire, so the game would take only the part before one inside
  // it.
  if (link.size() > kMaxLinkBytes || link.find('\n') != std::string::npos) {
    ::close(fd);
    return failed("the link is too long or holds a line break");
  }
  if (!SameUser(fd)) {
    ::close(fd);
    return failed("the socket belongs to another user");
  }
  auto deadline = Clock::now() + timeout;
  std::string message = link + "\n";
  // A short count is treated as a failure. MSG_NOSIGNAL turns a closed connection into an error
  // instead of a SIGPIPE, which by default ends the program.
  bool sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
  char reply[sizeof kAck] = {};
  std::size_t got = 0;
  // A stream may deliver the answer in pieces, so it is gathered until all three bytes are there,
  // the game closes or time runs out.
  while (sent && got < sizeof kAck - 1 && WaitFor(fd, POLLIN, deadline)) {
    ssize_t n = ::recv(fd, reply + got, sizeof kAck - 1 - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!sent) return failed("it could not be sent");
  if (got != sizeof kAck - 1 || std::memcmp(reply, kAck, got) != 0) return failed("no acknowledgement in time");
  return HandOver::Delivered;
}

std::vector<std::string> LinkSocket::Poll() {
  Accept();
  std::vector<std::string> links;
  auto now = Clock::now();
  for (size_t i = 0; i < peers_.size();) {
    // Read runs first, so a link completed just past the deadline is still taken. After an erase
    // the next peer slides into slot i, so i must not advance.
    bool done = Read(*peers_[i], links) || now > peers_[i]->deadline;
    if (done)
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return links;
}

// Empties the queue until accept4 finds nothing. The flags are given again because accepted
// sockets do not inherit them on Linux. With 16 peers held, the next is closed at once and its
// sender gets no acknowledgement.
void LinkSocket::Accept() {
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!SameUser(fd) || peers_.size() >= kMaxPeers) {
      ::close(fd);
      continue;
    }
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peer->deadline = Clock::now() + kPeerPatience;
    peers_.push_back(std::move(peer));
  }
}

// True means the peer is finished with, link or not; false means more may come by a later Poll.
// One link is taken per connection, and whatever follows its line break is dropped.
bool LinkSocket::Read(Peer& peer, std::vector<std::string>& links) {
  char buffer[1024];
  for (;;) {
    ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, 0);
    if (n == 0) return true;  // closed before a whole link: nothing to take
    if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    peer.text.append(buffer, static_cast<std::size_t>(n));
    size_t end = peer.text.find('\n');
    if (end != std::string::npos) {
      links.push_back(peer.text.substr(0, end));
      ::send(peer.fd, kAck, sizeof kAck - 1, MSG_NOSIGNAL);
      return true;
    }
    if (peer.text.size() > kMaxLinkBytes) return true;
  }
}

}  // namespace dd
