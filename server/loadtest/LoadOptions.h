#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dd::loadtest {

// The load test's command line. Everything is bounded: it is a tool for measuring a
// service on this machine, never for pointing at someone else's.
struct LoadOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  // Where each room's second player connects: another node's lobby, so that every pair
  // meets across nodes; unset: the same as --server.
  std::string guestHost;
  uint16_t guestPort = 0;
  uint32_t rooms = 100;            // two players each
  uint32_t rate = 20;              // state updates a second, each way
  double seconds = 5;              // measured span, after every room is full
  double callEvery = 1.0;          // seconds between one client's calls by name
  uint32_t threads = 0;            // 0: from the machine's cores
  int serverPid = 0;               // read that process's resident memory, when given
  bool slowReceiver = false;       // add a pair whose receiver cannot keep up
  double slowCallsPerSecond = 55;  // 1 MB calls to that receiver
  std::string version = "loadtest";
  uint32_t searches = 0;    // instead of rooms: this many random searches...
  double searchRate = 500;  // ...arriving at this rate a second
  bool bare = false;        // --bare: plain ENet clients aimed at discduel-bare-relay
  bool help = false;        // --help: print the usage and do nothing else

  // A node's workers each hold up to ENet's 4,095 peers, so a node of several takes more
  // than a lone server's 2,000 rooms; one bare relay is one host.
  static constexpr uint32_t kMaxRooms = 8000;
  static constexpr uint32_t kMaxBareRooms = 2047;
  static constexpr uint32_t kMaxRate = 120;
  static constexpr double kMaxSeconds = 600;

  static std::optional<LoadOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};

}  // namespace dd::loadtest
