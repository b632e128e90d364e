#include "server/loadtest/SearchLoad.h"

#include <algorithm>
#include <thread>

#include "platform/net/RoomClient.h"
#include "server/loadtest/LoadWorker.h"

namespace dd::loadtest {

using net::NetValue;
using net::RoomClient;

namespace {
// After the last searcher starts, how long the stragglers get to find each other.
constexpr double kSettleSeconds = 5;
// How long a matched pair stays in its room before leaving, as if its match were over:
// long enough for an extra seat to show, and the load test's own work stays bounded by
// the arrival rate rather than growing with every searcher so far.
constexpr int64_t kStayUs = 1'000'000;
}  // namespace

struct SearchLoad::Searcher {
  RoomClient rc;
  int64_t searchedUs = 0;
  int64_t matchedUs = 0;
  bool started = false;
  bool failed = false;
  bool left = false;
};

void SearchLoad::Stats::Merge(Stats&& o) {
  searches += o.searches;
  matched += o.matched;
  unmatched += o.unmatched;
  failed += o.failed;
  overfilled += o.overfilled;
  matchUs.insert(matchUs.end(), o.matchUs.begin(), o.matchUs.end());
}

SearchLoad::SearchLoad(const LoadOptions& options, uint32_t count, double rate) : options_(options), rate_(rate) {
  for (uint32_t i = 0; i < count; ++i) searchers_.push_back(std::make_unique<Searcher>());
}

SearchLoad::~SearchLoad() = default;

void SearchLoad::Start(Searcher& s) {
  auto& cb = s.rc.callbacks();
  const net::PropertyTable filter{{"type", NetValue(1)}};
  cb.onConnectedToMaster = [&s, filter] {
    s.searchedUs = NowUs();
    if (!s.rc.JoinRandomRoom(filter, 2)) s.failed = true;
  };
  cb.onJoinRandomFailed = [&s, filter](int, const std::string&) {
    RoomClient::RoomOptions o;
    o.maxPlayers = 2;
    o.props = filter;
    o.lobbyKeys = {"type"};
    if (!s.rc.CreateRoom(o)) s.failed = true;
  };
  cb.onCreateRoomFailed = [&s](int, const std::string&) { s.failed = true; };
  cb.onDisconnected = [&s](RoomClient::DisconnectCause, const std::string&) { s.failed = true; };
  RoomClient::Settings settings;
  settings.host = options_.host;
  settings.port = options_.port;
  settings.gameVersion = options_.version + "-search";
  settings.connectTimeoutMs = 10000;
  s.started = true;
  if (!s.rc.Connect(settings)) s.failed = true;
}

void SearchLoad::Run() {
  const int64_t begin = NowUs();
  const int64_t everyUs = static_cast<int64_t>(1e6 / std::max(0.001, rate_));
  const int64_t lastStartUs = begin + everyUs * static_cast<int64_t>(searchers_.size());
  const int64_t endUs = lastStartUs + static_cast<int64_t>(kSettleSeconds * 1e6);
  size_t next = 0;
  while (NowUs() < endUs) {
    const int64_t now = NowUs();
    while (next < searchers_.size() && begin + everyUs * static_cast<int64_t>(next) <= now) Start(*searchers_[next++]);
    bool allDone = next == searchers_.size();
    for (size_t i = 0; i < next; ++i) {
      Searcher& s = *searchers_[i];
      if (s.left) continue;
      if (s.matchedUs != 0 && NowUs() - s.matchedUs > kStayUs) {
        s.rc.callbacks().onDisconnected = nullptr;
        s.rc.Disconnect();
        s.rc.Service();
        s.left = true;
        continue;
      }
      s.rc.Service();
      if (const auto* room = s.rc.Room()) {
        if (room->players.size() > room->maxPlayers) ++stats_.overfilled;
        if (room->players.size() == 2 && s.matchedUs == 0) s.matchedUs = NowUs();
      }
      if (s.matchedUs == 0 && !s.failed) allDone = false;
    }
    if (allDone) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  for (auto& s : searchers_) {
    ++stats_.searches;
    if (s->matchedUs) {
      ++stats_.matched;
      stats_.matchUs.push_back(static_cast<uint32_t>(s->matchedUs - s->searchedUs));
    } else if (s->failed) {
      ++stats_.failed;
    } else {
      ++stats_.unmatched;  // the odd one out, or still waiting for a partner
    }
    if (s->left) continue;
    s->rc.callbacks().onDisconnected = nullptr;
    s->rc.Disconnect();
    s->rc.Service();
  }
}

}  // namespace dd::loadtest
