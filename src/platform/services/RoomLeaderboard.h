#pragma once
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/net/Endpoint.h"
#include "platform/net/RoomClient.h"
#include "platform/services/LeaderboardService.h"
#include "platform/storage/SecretFolder.h"

namespace dd {

class Engine;

// The leaderboard on our own room service. It connects on the first request and signs
// in with this install's id and the player's name. The install id is the player's
// credential: drawn once from the system's secure source and kept in the private
// folder; the token it buys lives in memory for this connection only. Requests wait
// for the sign-in; a request the service refuses, one made with no service to reach, and every
// request in flight when the connection goes, are answered failed with the reason.
class RoomLeaderboard : public LeaderboardService, public EngineSystem {
 public:
  // Where the service is: found off the main loop, none when there is no service to
  // use. mayStart: the player asked, so a service of this machine may be started.
  using FindService = std::function<std::optional<net::Endpoint>(bool mayStart)>;
  struct Options {
    FindService findService;
    std::string dataFolder;  // the private folder lies in it
    std::string gameVersion;
    double requestTimeoutSeconds = 10;  // unscaled
  };
  static constexpr const char* kInstallIdFile = "install-id";

  // The engine's provider (made, registered as its leaderboard and pumped by its frames
  // on first call; later calls return the same one and ignore `options`).
  static RoomLeaderboard& Install(Engine& engine, Options options);
  RoomLeaderboard(Engine& engine, Options options);
  ~RoomLeaderboard() override;

  void SignIn(const std::string& playerName, SignInMode mode, Done done) override;
  bool signedIn() const override { return !token_.empty() && client_.IsConnected(); }
  void ReportScore(const std::string& board, int64_t score, Done done) override;
  void LoadTop(const std::string& board, uint32_t count, TableDone done) override;

  void BeginFrame() override;

 private:
  enum class Kind { SignIn, Submit, Top };
  struct Request {
    Kind kind = Kind::SignIn;
    std::string board;
    int64_t score = 0;
    uint32_t count = 0;
    Done done;
    TableDone tableDone;
    bool sent = false;
    bool asked = false;  // the player's own request: a service may be started for it
    double deadline = 0;
  };
  void Enqueue(Request request);
  void Connect();
  void SendWaiting();
  void OnSignedIn(const net::Message::SignedIn& m);
  void OnRefused(net::MessageType request, const std::string& reason);
  // Answers the oldest sent request of this kind (the service answers in order).
  std::optional<Request> TakeSent(Kind kind);
  void Answer(Request& request, bool ok, const std::string& reason, std::optional<Table> table = std::nullopt);
  void FailAll(const std::string& reason);
  std::string InstallId();
  double Now() const;

  Engine& engine_;
  Options options_;
  SecretFolder secrets_;
  net::RoomClient client_;
  std::optional<std::future<std::optional<net::Endpoint>>> finding_;
  std::optional<net::Endpoint> endpoint_;
  std::string token_;
  std::string playerName_;
  std::deque<Request> requests_;
  // Answers are delivered at the next frame, never inside the call that asked.
  std::deque<std::function<void()>> answers_;
};

}  // namespace dd
