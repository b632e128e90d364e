/*
 * Turns the command line into a checked ServerOptions value. Parse starts from the defaults, looks
 * up each flag in a table of setters that write straight into the value being built, and stops
 * with an error text at the first flag that is unknown, has no value or has one its setter
 * refuses. Rules that tie several flags together are checked after the loop, so the flags may come
 * in any order. The small parsers in front report by bool, and a false from a setter makes Parse
 * return nothing, so a half-written value never reaches the caller.
 */
#include "server/ServerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace dd::server {

namespace {

// Takes the whole text as one number from min to max, both included. from_chars skips no blanks,
// takes no plus sign and reads no minus for unsigned types, and the ptr check refuses leftovers:
// "60" passes, while " 60", "+60" and "60s" fail. On failure out keeps what it held.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) return false;
  out = value;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  double value = 0;
  // from_chars also reads "nan", which compares false against both bounds and so gets through
  // ParseNumber; the isfinite test stops it here. "inf" already fails the upper bound.
  if (!ParseNumber(text, value, 0.0, 1e7) || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool ParseListen(const std::string& text, std::string& host, uint16_t& port) {
  // Splitting at the last colon lets an IPv6 host keep its own colons: "::1:7000" gives host "::1"
  // and port 7000. ":7000" has no host and is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  return ParseNumber<uint16_t>(text.substr(colon + 1), port, 0, 65535);
}

// Node ids and board ids pass through this test too, so widening the alphabet for regions widens
// it for them. A colon must stay out, since ParseBoard splits at it.
bool IsRegionName(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// ID:MIN:MAX, a board's id in the room-name alphabet and its whole range.
bool ParseBoard(const std::string& text, ServerOptions::Board& board) {
  const auto first = text.find(':');
  // A missing first colon carries npos over into second, so one test covers both. "rank:0:500" has
  // its colons at 4 and 6, which leaves "0" and "500" as the scores.
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  board.id = text.substr(0, first);
  if (!IsRegionName(board.id)) return false;
  // The order matters: minScore is parsed first and then is the lower bound for maxScore, so 5:5
  // is accepted and 5:4 is not. A third colon would land in the last number and fail there.
  return ParseNumber<int64_t>(text.substr(first + 1, second - first - 1), board.minScore, 0,
                              ServerOptions::kMaxBoardScore) &&
         ParseNumber<int64_t>(text.substr(second + 1), board.maxScore, board.minScore, ServerOptions::kMaxBoardScore);
}

}  // namespace

std::string ServerOptions::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative path is treated as unset, so the data folder does not depend on the directory the
  // server was started in.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/discduel-server";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/discduel-server";
  return {};
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  o.dataDir = DefaultDataDir();
  bool listenGiven = false;
  bool boardGiven = false;
  using Setter = std::function<bool(const std::string&)>;
  // The setters hold references to locals of this call, so the table must not outlive it. A
  // repeated flag overwrites its earlier value, except --board, which collects.
  const std::map<std::string, Setter> flags = {
      {"--listen", [&](const std::string& v) { return listenGiven = ParseListen(v, o.host, o.port); }},
      {"--region",
       [&](const std::string& v) {
         o.region = v;
         return IsRegionName(v);
       }},
      {"--max-clients", [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxClients, 1, kMaxClients); }},
      {"--stats", [&](const std::string& v) { return ParseSeconds(v, o.statsSeconds); }},
      {"--idle-exit", [&](const std::string& v) { return ParseSeconds(v, o.idleExitSeconds); }},
      {"--max-message-bytes",
       [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxMessageBytes, 256, 64u << 20); }},
      {"--rate", [&](const std::string& v) { return ParseNumber(v, o.rate, 1.0, 1e6); }},
      {"--burst", [&](const std::string& v) { return ParseNumber(v, o.burst, 1.0, 1e6); }},
      {"--max-rooms", [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxRooms, 1, 1u << 24); }},
      {"--max-players", [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxPlayers, 1, 255); }},
      {"--max-property-bytes",
       [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxPropertyBytes, 16, 1u << 20); }},
      {"--max-objects", [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxObjects, 1, 4096); }},
      {"--max-queue-bytes",
       [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxQueueBytes, 64u << 10, 1u << 30); }},
      {"--max-half-open-per-ip",
       [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.maxHalfOpenPerIp, 1, kMaxClients); }},
      {"--workers",
       [&](const std::string& v) {
         uint32_t n = 0;
         // Read into a plain number first because workers is optional: a given 0 has to be stored
         // as a value, which WorkerCount tells apart from unset.
         if (!ParseNumber<uint32_t>(v, n, 0, kMaxWorkers)) return false;
         o.workers = n;
         return true;
       }},
      {"--redis", [&](const std::string& v) { return ParseListen(v, o.redisHost, o.redisPort) && o.redisPort != 0; }},
      {"--node-id",
       [&](const std::string& v) {
         o.nodeId = v;
         return IsRegionName(v);
       }},
      {"--public", [&](const std::string& v) { return ParseListen(v, o.publicHost, o.publicPort); }},
      {"--redis-expiry",
       [&](const std::string& v) { return ParseSeconds(v, o.redisExpirySeconds) && o.redisExpirySeconds >= 0.3; }},
      {"--data-dir",
       [&](const std::string& v) {
         o.dataDir = v;
         o.dataDirChosen = true;
         return !v.empty();
       }},
      {"--board",
       [&](const std::string& v) {
         Board board;
         if (!ParseBoard(v, board)) return false;
         // The first --board throws out the default boards and later ones add to the list, so
         // "--board a:0:10 --board b:0:20" leaves a and b but no rank.
         if (!boardGiven) o.boards.clear();
         boardGiven = true;
         o.boards.push_back(board);
         return true;
       }},
      {"--drain-seconds", [&](const std::string& v) { return ParseSeconds(v, o.drainSeconds); }},
      {"--peer-timeout-ms",
       [&](const std::string& v) { return ParseNumber<uint32_t>(v, o.peerTimeoutMs, 100, 600000); }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // Help returns a fresh value without the settings read so far, but an error in an earlier flag
    // has already ended the parse. It is looked for where a flag is due, not among the values.
    if (args[i] == "--help" || args[i] == "-h") {
      ServerOptions help;
      help.help = true;
      return help;
    }
    const auto it = flags.find(args[i]);
    if (it == flags.end()) {
      error = "unknown option " + args[i];
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return std::nullopt;
    }
    if (!it->second(args[i + 1])) {
      error = "bad value for " + args[i] + ": " + args[i + 1];
      return std::nullopt;
    }
    // Steps over the value just used; the loop's own increment then moves on to the next flag.
    ++i;
  }
  if (!listenGiven) {
    error = "--listen HOST:PORT is required";
    return std::nullopt;
  }
  if (o.region.empty()) {
    error = "--region NAME is required";
    return std::nullopt;
  }
  // WorkerCount is 0 here only after an explicit --workers 0, as the default is at least 1.
  if (!o.redisHost.empty() && (o.nodeId.empty() || o.WorkerCount() == 0)) {
    error = "--redis needs --node-id ID and at least one worker";
    return std::nullopt;
  }
  // The wildcard addresses are compared as text; "--listen :::7000" arrives here with host "::".
  if (!o.redisHost.empty() && o.publicHost.empty() && (o.host == "0.0.0.0" || o.host == "::")) {
    error = "--redis with a listen address of all interfaces needs --public HOST:PORT for the other nodes";
    return std::nullopt;
  }
  return o;
}

std::string ServerOptions::Usage() {
  return "usage: discduel-server --listen HOST:PORT --region NAME [--max-clients N]\n"
         "         [--stats SECONDS] [--idle-exit SECONDS]\n"
         "         [--max-message-bytes N] [--rate MSGS_PER_S] [--burst N] [--max-rooms N]\n"
         "         [--max-players N] [--max-property-bytes N] [--max-objects N]\n"
         "         [--peer-timeout-ms N] [--max-queue-bytes N] [--max-half-open-per-ip N]\n"
         "         [--workers N] [--drain-seconds SECONDS]\n"
         "         [--redis HOST:PORT --node-id ID [--public HOST:PORT] [--redis-expiry SECONDS]]\n"
         "         [--data-dir DIR] [--board ID:MIN:MAX]...\n"
         "       discduel-server --help\n"
         "  PORT 0 picks a free port; the bound port is printed as {\"event\":\"listening\",\"port\":N}\n"
         "  --workers N: N room threads on ports of their own behind the lobby on --listen (default: one\n"
         "  per core, at most 8; 16 at most given); 0 runs lobby and rooms in one thread\n"
         "  --redis: nodes share one room directory there; --public is this node's lobby as clients see it\n"
         "  --data-dir: where the leaderboard is kept (default ~/.local/share/discduel-server); with --redis\n"
         "  the boards are in Redis instead. --board: a leaderboard and its score range, repeatable\n"
         "  (default rank:0:100000000)\n"
         "  SIGTERM drains: no new rooms, rooms in play finish (at most --drain-seconds), then exit 0\n";
}

uint32_t ServerOptions::WorkerCount() const {
  if (workers) return *workers;
  // hardware_concurrency may return 0 when the core count is unknown, which the lower bound turns
  // into 1. 4 cores give 4 workers and 32 give 8; only an explicit --workers goes past
  // kDefaultWorkers.
  return std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultWorkers);
}

}  // namespace dd::server
