/*
 * Sends sign-ins, scores and table requests to a room service over one connection and answers each
 * through a callback. Enqueue stores a request in requests_; if nobody is signed in, Connect first
 * searches for the service and then connects, the client callbacks sign in, and SendWaiting sends
 * what has queued up. Replies are matched to requests by kind and order in TakeSent. BeginFrame
 * must run for any of this to move: it collects the search result, services the client, checks
 * deadlines and delivers the queued answers_.
 */
#include "platform/services/RoomLeaderboard.h"

#include <sys/random.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/math/JsonLine.h"

namespace dd {

namespace {

constexpr size_t kInstallIdLength = 32;

// Accepts just the form DrawInstallId makes, 32 lowercase hex digits; an uppercase letter is
// enough to count the stored id as damaged.
bool IsInstallId(const std::string& id) {
  if (id.size() != kInstallIdLength) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> DrawInstallId() {
  unsigned char bytes[kInstallIdLength / 2];
  // A short read counts as failure too, so no id is built from unfilled bytes.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    // High half first: 0xa7 becomes "a7", and 16 bytes give the 32 characters.
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 15]);
  }
  return id;
}

// A name other players see for one who chose none: steady for this install, and read
// off a hash, so the board never shows any part of the id itself.
std::string DefaultName(const std::string& installId) {
  Fnv1a64 hash;
  for (unsigned char c : installId) hash.Add(c);
  // The remainder is 0 to 8999, so the number has four digits: a hash of 12345 leaves 3345 and
  // gives "Player 4345". Two installs can get the same name.
  return "Player " + std::to_string(1000 + hash.value() % 9000);
}

}  // namespace

RoomLeaderboard& RoomLeaderboard::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<RoomLeaderboard>()) return *existing;
  auto& provider = engine.services().Own(std::make_unique<RoomLeaderboard>(engine, std::move(options)));
  engine.services().Provide<LeaderboardService>(&provider);
  engine.AddSystem(provider);
  return provider;
}

RoomLeaderboard::RoomLeaderboard(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)), secrets_(options_.dataFolder, engine.log().Printer()) {
  auto& cb = client_.callbacks();
  cb.onConnectedToMaster = [this] {
    const std::string id = InstallId();
    // A score or table request can open the connection before SignIn was ever called; playerName_
    // is then empty and the default name stands in.
    if (id.empty() || !client_.SignIn(id, playerName_.empty() ? DefaultName(id) : playerName_))
      FailAll("cannot sign in without an install id");
  };
  cb.onSignedIn = [this](const net::Message::SignedIn& m) { OnSignedIn(m); };
  cb.onScoreAccepted = [this](const net::Message::ScoreAccepted&) {
    // A reply with no sent request to match is ignored.
    if (auto r = TakeSent(Kind::Submit)) Answer(*r, true, "");
  };
  cb.onTopScores = [this](const net::Message::TopScores& m) {
    auto r = TakeSent(Kind::Top);
    if (!r) return;
    Table table;
    table.board = m.board;
    table.players = m.players;
    for (const auto& row : m.rows) table.rows.push_back({row.rank, row.name, row.score});
    if (!m.own.empty()) table.own = Row{m.own.front().rank, m.own.front().name, m.own.front().score};
    Answer(*r, true, "", std::move(table));
  };
  cb.onRefused = [this](net::MessageType request, net::RefuseCode, const std::string& reason) {
    OnRefused(request, reason);
  };
  cb.onDisconnected = [this](net::RoomClient::DisconnectCause cause, const std::string& reason) {
    token_.clear();
    // A service that went is looked for again next time: this machine's may have
    // exited and another be started, or be back on another port.
    if (cause != net::RoomClient::DisconnectCause::ClientQuit) endpoint_.reset();
    FailAll("the leaderboard service went away: " + reason);
  };
}

RoomLeaderboard::~RoomLeaderboard() {
  engine_.RemoveSystem(*this);
  if (finding_) finding_->wait();  // the search never outlives the provider it reports to
}

double RoomLeaderboard::Now() const {
  // The steady clock, so setting the system time does not move the deadlines.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string RoomLeaderboard::InstallId() {
  if (auto stored = secrets_.ReadText(kInstallIdFile); stored && IsInstallId(*stored)) return *stored;
  // Missing or damaged: this install starts as a new player.
  const auto drawn = DrawInstallId();
  // An id that cannot be stored is not used, since the next run would draw a different one. The
  // empty result makes the connection callback fail the waiting requests.
  if (!drawn || !secrets_.WriteText(kInstallIdFile, *drawn)) return {};
  return *drawn;
}

void RoomLeaderboard::SignIn(const std::string& playerName, SignInMode mode, Done done) {
  playerName_ = playerName;
  Enqueue({.kind = Kind::SignIn, .done = std::move(done), .asked = mode == SignInMode::Asked});
}

void RoomLeaderboard::ReportScore(const std::string& board, int64_t score, Done done) {
  Enqueue({.kind = Kind::Submit, .board = board, .score = score, .done = std::move(done)});
}

void RoomLeaderboard::LoadTop(const std::string& board, uint32_t count, TableDone done) {
  Enqueue({.kind = Kind::Top, .board = board, .count = count, .tableDone = std::move(done), .asked = true});
}

void RoomLeaderboard::Enqueue(Request request) {
  // This deadline covers the search, the connection and the sign-in; SendWaiting starts a new one
  // on sending. With the default 10 seconds a request can thus wait nearly 20 in all.
  request.deadline = Now() + options_.requestTimeoutSeconds;
  if (request.kind == Kind::SignIn && signedIn()) return Answer(request, true, "");
  requests_.push_back(std::move(request));
  if (signedIn()) return SendWaiting();
  Connect();
}

void RoomLeaderboard::Connect() {
  using S = net::RoomClient::State;
  if (client_.state() != S::Disconnected || finding_) return;  // on its way
  if (!endpoint_) {
    if (!options_.findService) return FailAll("no leaderboard service is configured");
    // One asked request among those waiting is enough. The flag is fixed when the search starts,
    // so requests queued during it do not change it.
    const bool asked = std::any_of(requests_.begin(), requests_.end(), [](const Request& r) { return r.asked; });
    // Runs on its own thread; BeginFrame polls the result and calls Connect again once there is an
    // endpoint.
    finding_ = std::async(std::launch::async, options_.findService, asked);
    return;
  }
  net::RoomClient::Settings s;
  s.host = endpoint_->host;
  s.port = endpoint_->port;
  s.gameVersion = options_.gameVersion;
  if (!client_.Connect(s)) FailAll("cannot connect to the leaderboard service at " + endpoint_->ToString());
}

void RoomLeaderboard::OnSignedIn(const net::Message::SignedIn& m) {
  token_ = m.token;
  // The sign-in itself is what these requests waited for, so they are answered and removed here;
  // scores and tables stay queued for sending.
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (it->kind != Kind::SignIn) {
      ++it;
      continue;
    }
    Answer(*it, true, "");
    it = requests_.erase(it);
  }
  SendWaiting();
}

void RoomLeaderboard::SendWaiting() {
  for (Request& r : requests_) {
    // Sent requests stay in the queue until their reply, so the flag keeps them from going out
    // twice.
    if (r.sent || r.kind == Kind::SignIn) continue;
    const bool sent = r.kind == Kind::Submit ? client_.SubmitScore(token_, r.board, r.score)
                                             : client_.RequestTop(token_, r.board, r.count);
    // FailAll empties requests_, which this loop is walking, so it has to return at once.
    if (!sent) return FailAll("the leaderboard service cannot be reached");
    r.sent = true;
    r.deadline = Now() + options_.requestTimeoutSeconds;
  }
}

void RoomLeaderboard::OnRefused(net::MessageType request, const std::string& reason) {
  if (request == net::MessageType::SignIn) {
    client_.Disconnect();
    return FailAll("the leaderboard refused the sign-in: " + reason);
  }
  const Kind kind = request == net::MessageType::SubmitScore ? Kind::Submit : Kind::Top;
  // Kind is only provisionally Top for other message types; they leave here before it is used.
  if (request != net::MessageType::SubmitScore && request != net::MessageType::RequestTop) return;
  if (auto r = TakeSent(kind)) Answer(*r, false, reason);
}

std::optional<RoomLeaderboard::Request> RoomLeaderboard::TakeSent(Kind kind) {
  for (auto it = requests_.begin(); it != requests_.end(); ++it) {
    // Enqueue appends, so the first sent match is the oldest. Unsent ones are passed over, as no
    // reply can belong to them yet.
    if (it->kind != kind || !it->sent) continue;
    Request r = std::move(*it);
    requests_.erase(it);
    return r;
  }
  return std::nullopt;
}

// Moves the callback out of the request and queues it, so a request can be answered only once. A
// failed table request gets no table, just the reason.
void RoomLeaderboard::Answer(Request& request, bool ok, const std::string& reason, std::optional<Table> table) {
  if (request.kind == Kind::Top) {
    if (request.tableDone)
      answers_.push_back(
          [done = std::move(request.tableDone), table = std::move(table), reason] { done(table, reason); });
  } else if (request.done) {
    answers_.push_back([done = std::move(request.done), ok, reason] { done(ok, reason); });
  }
}

void RoomLeaderboard::FailAll(const std::string& reason) {
  std::deque<Request> failed;
  failed.swap(requests_);
  for (Request& r : failed) Answer(r, false, reason);
}

void RoomLeaderboard::BeginFrame() {
  // A zero wait only polls, so a slow search does not hold up the frame.
  if (finding_ && finding_->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    endpoint_ = finding_->get();
    finding_.reset();
    if (!endpoint_) {
      FailAll("no leaderboard service answers");
    } else if (!requests_.empty()) {
      Connect();
    }
  }
  client_.Service();
  const double now = Now();
  for (const Request& r : requests_) {
    if (r.deadline > now) continue;
    // An answer that never came would pair every later one with the wrong request:
    // start over on a fresh connection.
    client_.Disconnect();
    token_.clear();
    FailAll("no answer from the leaderboard service");
    // One overdue request fails them all, and requests_ is now empty, so the loop cannot go on.
    break;
  }
  std::deque<std::function<void()>> due;
  // Swapped out first, so an answer queued by one of these callbacks is delivered next frame.
  due.swap(answers_);
  for (auto& answer : due) answer();
}

}  // namespace dd
