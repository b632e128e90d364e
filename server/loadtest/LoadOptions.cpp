/*
 * Turns the command line into a checked LoadOptions or an error text. Parse walks the flags once,
 * taking a value with each flag except the plain switches, and stops at the first mistake. Rules
 * that involve several flags wait until the walk is done, so the order of flags does not matter to
 * them. Fields start at the header's defaults, and a flag given twice keeps its last value.
 */
#include "server/loadtest/LoadOptions.h"

#include <charconv>
#include <cmath>

#include "platform/net/Endpoint.h"

namespace dd::loadtest {

namespace {

// The whole text must be the number, so "20x" and an empty text fail, and out changes only on
// success. The range test is written as a negated match so that a NaN, which compares false with
// both bounds, is refused too.
template <class T>
bool Number(const std::string& text, T& out, T min, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max)) return false;
  out = value;
  return true;
}

bool IsLoopback(const std::string& host) { return host == "localhost" || host.rfind("127.", 0) == 0; }

}  // namespace

std::optional<LoadOptions> LoadOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  LoadOptions o;
  bool server = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Help wins over whatever was parsed before it and needs no --server.
    if (flag == "--help" || flag == "-h") {
      LoadOptions help;
      help.help = true;
      return help;
    }
    if (flag == "--bare") {
      o.bare = true;
      continue;
    }
    // Every flag from here on takes a value, so switches without one must be handled above.
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    const std::string& v = args[++i];
    bool ok = true;
    if (flag == "--server" || flag == "--guests-via") {
      const auto endpoint = net::Endpoint::Parse(v, &error);
      if (!endpoint) return std::nullopt;
      if (!IsLoopback(endpoint->host)) {
        error = flag + " must be on this machine (127.x.x.x or localhost)";
        return std::nullopt;
      }
      const bool guests = flag == "--guests-via";
      (guests ? o.guestHost : o.host) = endpoint->host;
      (guests ? o.guestPort : o.port) = endpoint->port;
      // Only --server satisfies the requirement checked below; --guests-via alone does not.
      server = server || !guests;
    } else if (flag == "--rooms")
      ok = Number<uint32_t>(v, o.rooms, 1, kMaxRooms);
    else if (flag == "--rate")
      ok = Number<uint32_t>(v, o.rate, 1, kMaxRate);
    else if (flag == "--seconds")
      ok = Number(v, o.seconds, 0.5, kMaxSeconds);
    else if (flag == "--call-every")
      ok = Number(v, o.callEvery, 0.05, 60.0);
    else if (flag == "--threads")
      ok = Number<uint32_t>(v, o.threads, 1, 64);
    else if (flag == "--slow-receiver") {
      o.slowReceiver = true;
      ok = Number(v, o.slowCallsPerSecond, 1.0, 120.0);
    } else if (flag == "--searches")
      ok = Number<uint32_t>(v, o.searches, 2, 2 * kMaxRooms);
    else if (flag == "--search-rate")
      ok = Number(v, o.searchRate, 1.0, 5000.0);
    else if (flag == "--server-pid")
      ok = Number(v, o.serverPid, 1, 1 << 30);
    else {
      error = "unknown option " + flag;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value for " + flag + ": " + v;
      return std::nullopt;
    }
  }
  if (!server) {
    error = "--server HOST:PORT is required";
    return std::nullopt;
  }
  if (o.bare && (o.rooms > kMaxBareRooms || o.searches > 0 || o.guestPort != 0 || o.slowReceiver)) {
    error = "--bare takes at most " + std::to_string(kMaxBareRooms) +
            " rooms on one relay, and no searches, --guests-via or --slow-receiver";
    return std::nullopt;
  }
  return o;
}

// The limits in the text are typed by hand and must follow kMaxRooms and kMaxRate when those
// change.
std::string LoadOptions::Usage() {
  return "usage: discduel-loadtest --server HOST:PORT [--rooms N<=8000] [--rate HZ<=120] [--seconds S]\n"
         "         [--call-every S] [--threads N] [--server-pid PID] [--guests-via HOST:PORT]\n"
         "         [--slow-receiver CALLS_PER_S]  (1 MB calls to a client that reads every 300 ms)\n"
         "         [--searches N --search-rate PER_S]  (random searches instead of rooms)\n"
         "         [--bare]  (plain ENet clients against discduel-bare-relay: the transport's own cost)\n"
         "  --guests-via: each room's second player goes through this lobby (another node's)\n"
         "       discduel-loadtest --help\n";
}

}  // namespace dd::loadtest
