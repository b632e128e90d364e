#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dd {

// Links opened while the game runs reach it through a Unix socket, one per data folder,
// in the user's runtime folder (mode 0700). The game listens without ever blocking its
// frame: Poll accepts and reads what has arrived and answers each link with an
// acknowledgement. Only processes of the same user are heard (the peer's uid is
// checked). A second program hands its link over with Send and waits for the
// acknowledgement.
class LinkSocket {
 public:
  enum class HandOver { Delivered, NoGame, Failed };
  static constexpr std::size_t kMaxLinkBytes = 4096;

  // $XDG_RUNTIME_DIR/discduel (or /tmp/discduel-UID) / link-HASH.sock, HASH of the
  // data folder's absolute path; the folder is made private when missing. Empty with
  // the reason when no private folder can be had.
  static std::string PathFor(const std::string& dataDir, std::string* error);

  // Listens at `path`. A socket file nobody answers on (a game that crashed) is removed
  // first; one that answers belongs to a running game, and this fails.
  static std::unique_ptr<LinkSocket> Listen(const std::string& path, std::string* error);
  // Delivered only after the game acknowledged; NoGame when nobody listens there.
  static HandOver Send(const std::string& path, const std::string& link, std::chrono::milliseconds timeout,
                       std::string* error);

  // Made by Listen only.
  struct Listening {
    int fd;
    std::string path;
  };
  explicit LinkSocket(Listening listening);
  ~LinkSocket();
  LinkSocket(const LinkSocket&) = delete;
  LinkSocket& operator=(const LinkSocket&) = delete;

  // The links that arrived whole since the last call, each acknowledged.
  std::vector<std::string> Poll();
  const std::string& path() const { return path_; }

 private:
  struct Peer;
  void Accept();
  bool Read(Peer& peer, std::vector<std::string>& links);

  int fd_ = -1;
  std::string path_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace dd
