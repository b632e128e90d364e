#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dd::server {

// Everything the server can be told on its command line. The defaults fit the
// largest legitimate traffic: a turn recording of a few hundred KB in one call, an
// avatar picture, a 20/s state stream with a few commands in the same frame.
struct ServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: the system picks one, printed once bound
  std::string region;
  // ENet's ceiling is 4,095 peers; the slots above maxClients are kept for telling
  // late comers that the server is full, which a peerless host cannot even answer.
  static constexpr uint32_t kFullNoticeSlots = 32;
  static constexpr uint32_t kMaxClients = 4095 - kFullNoticeSlots;
  uint32_t maxClients = kMaxClients;
  double statsSeconds = 0;     // 0: no stats lines
  double idleExitSeconds = 0;  // 0: never exit for lack of clients
  uint32_t maxMessageBytes = 1024 * 1024;
  double rate = 60;    // messages a second per client, on average
  double burst = 120;  // messages at once above the average
  uint32_t maxRooms = 10000;
  uint32_t maxPlayers = 16;               // per room
  uint32_t maxPropertyBytes = 16 * 1024;  // encoded size of one room's or one player's table
  uint32_t maxObjects = 64;               // networked objects per room, at most a client's array limit
  uint32_t peerTimeoutMs = 5000;          // a silent client counts as gone after this
  uint32_t handshakeTimeoutMs = 5000;
  uint32_t abuseRefusals = 600;  // refusals within 10 s that get a client dropped
  // Bytes waiting to go out to one client: a client that stays over this for a second,
  // or reaches twice it, is dropped rather than growing the server without end.
  uint32_t maxQueueBytes = 8u << 20;
  uint32_t maxHalfOpenPerIp = 128;  // handshakes in flight from one address
  bool help = false;                // --help: print the usage and do nothing else
  // Room threads of the node, each on its own port, behind one lobby on --listen;
  // 0 keeps lobby and rooms in one thread. Unset: one per core, at most kDefaultWorkers.
  static constexpr uint32_t kMaxWorkers = 16;
  static constexpr uint32_t kDefaultWorkers = 8;
  std::optional<uint32_t> workers;
  double drainSeconds = 600;  // after SIGTERM, how long rooms in play may still run
  // Nodes sharing one room directory in Redis; empty redisHost: this node alone.
  std::string redisHost;
  uint16_t redisPort = 0;
  std::string nodeId;
  std::string publicHost;         // what clients of other nodes connect to; empty: the listen host
  uint16_t publicPort = 0;        // the lobby's port as they see it; 0: the bound one
  double redisExpirySeconds = 3;  // a silent node's rooms leave the directory after this
  // Where the node keeps what outlives it (the leaderboard); empty: in memory only.
  // The program defaults it to the user's data folder.
  std::string dataDir;
  bool dataDirChosen = false;  // --data-dir given: a folder that cannot be used stops the server
  // The leaderboards this service keeps and the scores each takes.
  struct Board {
    std::string id;
    int64_t minScore = 0;
    int64_t maxScore = 0;
  };
  static constexpr int64_t kMaxBoardScore = (int64_t{1} << 53) - 1;  // exact as a double in Redis
  // The game's rank score, reported in hundredths.
  std::vector<Board> boards{{"rank", 0, 100'000'000}};

  // The worker count to run: the given one, else the machine's cores within the cap.
  uint32_t WorkerCount() const;

  // Parses argv[1..]; on a bad command line returns nothing and sets error.
  static std::optional<ServerOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
  // $XDG_DATA_HOME/discduel-server, else ~/.local/share/discduel-server; empty without a home.
  static std::string DefaultDataDir();
};

}  // namespace dd::server
