#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/net/protocol/Message.h"
#include "server/NodeLink.h"
#include "server/RedisDirectory.h"

namespace dd::server {

// The lobby of a node: it knows every room on the node's workers from what they report,
// answers searches and private names, places each new room on the worker with the
// fewest, and reserves the seat it hands out until the searcher arrives or its
// admission runs out. Used by the lobby's thread only.
//
// With a shared directory (Redis) it answers for every node: searches and names go to
// the directory, rooms of this node's workers are listed there, and a searcher whose
// room is on another node is sent to that node's worker with an admission left in the
// directory.
class Matchmaker {
 public:
  struct Worker {
    uint16_t port = 0;
    Mailbox<Admission>* admissions = nullptr;
  };
  // Either a redirect to send, or a refusal.
  struct Decision {
    std::optional<net::Message::Redirect> redirect;
    net::RefuseCode code = net::RefuseCode::NoMatch;
    std::string reason;
  };

  Matchmaker(std::vector<Worker> workers, Mailbox<WorkerReport>& reports, double admissionSeconds);
  // From now on the directory is the one shared by all nodes; beats renew this node's
  // entries there every beatSeconds.
  void UseDirectory(RedisDirectory& directory, std::string nodeId, uint16_t lobbyPort, double beatSeconds);

  Decision JoinRandom(const std::string& gameVersion, const net::PropertyTable& filter, uint8_t maxPlayers);
  // name must be valid and free (see Has); request is the validated create request.
  Decision Create(const std::string& gameVersion, const std::string& name, const net::Message::CreateRoom& request);
  Decision Join(const std::string& gameVersion, const std::string& name);

  bool Has(const std::string& name) const { return rooms_.count(name) > 0; }
  size_t rooms() const { return rooms_.size(); }
  size_t roomsOn(size_t worker) const;
  // Takes in the workers' reports and lets expired reservations go.
  void Absorb(SteadyClock::time_point now);

 private:
  struct Entry {
    size_t worker = 0;
    bool confirmed = false;  // its creator is inside; until then nobody else is sent there
    RoomListing listing;
    std::map<std::string, SteadyClock::time_point> reservations;  // token -> until
  };
  uint32_t FreeSeats(const Entry& e) const;
  Decision Admit(Entry& entry, net::MessageType request, const std::string& gameVersion,
                 std::optional<net::Message::CreateRoom> create);
  size_t LeastLoadedWorker() const;
  Entry& AddEntry(const std::string& name, size_t worker);
  void EraseEntry(std::map<std::string, Entry>::iterator it);
  // Keeps the indexes below in step with one room's entry after it changed.
  void Reindex(const std::string& name, const Entry& e);
  Decision ShareClaim(net::MessageType request, const std::string& gameVersion, const RedisDirectory::Claim& claim);
  void Beat(SteadyClock::time_point now);
  std::string RedirectHost() const;

  std::vector<Worker> workers_;
  Mailbox<WorkerReport>& reports_;
  double admissionSeconds_;
  std::map<std::string, Entry> rooms_;
  // So that no search or step walks every room of the node: the rooms a searcher could
  // be sent to now, those with seats or a creator still on the way, and rooms per worker.
  std::set<std::string> offered_;
  std::set<std::string> pending_;
  std::vector<size_t> load_;
  RedisDirectory* directory_ = nullptr;
  std::string nodeId_;
  uint16_t lobbyPort_ = 0;
  double beatSeconds_ = 1;
  SteadyClock::time_point nextBeat_{};
};

}  // namespace dd::server
