/*
 * Places players into rooms run by workers: it picks or makes a room, posts an Admission to the
 * worker and answers with a redirect carrying the same token. Create, Join and JoinRandom first
 * call Absorb, which applies the workers' reports, drops expired reservations and gives Beat its
 * turn. Without a directory, joins are decided from rooms_ and its two indexes, offered_ and
 * pending_, which Reindex must refresh after an entry changes. With one, joins are claimed through
 * the directory and may lead to another node, while new rooms are still placed on a local worker.
 */
#include "server/Matchmaker.h"

#include "server/Room.h"
#include "server/RoomNames.h"

namespace dd::server {

using net::MessageType;
using net::RefuseCode;

namespace {

// The lobby holds a reservation a little past the worker's own deadline, so that a
// client arriving at the last moment never finds its name handed to someone else.
constexpr double kReservationSlackSeconds = 2.0;

}  // namespace

Matchmaker::Matchmaker(std::vector<Worker> workers, Mailbox<WorkerReport>& reports, double admissionSeconds)
    : workers_(std::move(workers)), reports_(reports), admissionSeconds_(admissionSeconds), load_(workers_.size(), 0) {}

// The name must be new: for one already in rooms_ the same entry would come back and load_ would
// count it twice.
Matchmaker::Entry& Matchmaker::AddEntry(const std::string& name, size_t worker) {
  auto& e = rooms_[name];
  e.worker = worker;
  ++load_[worker];
  return e;
}

// The map node goes last, since the worker and the name used in the other steps live in it.
void Matchmaker::EraseEntry(std::map<std::string, Entry>::iterator it) {
  --load_[it->second.worker];
  offered_.erase(it->first);
  pending_.erase(it->first);
  rooms_.erase(it);
}

void Matchmaker::Reindex(const std::string& name, const Entry& e) {
  const auto& l = e.listing;
  if (e.confirmed && l.visible && l.open && FreeSeats(e) > 0)
    offered_.insert(name);
  else
    offered_.erase(name);
  // pending_ holds what Absorb has to sweep by time: rooms no worker has listed yet, and rooms
  // with seats still reserved. A confirmed room without reservations has nothing to expire.
  if (!e.confirmed || !e.reservations.empty())
    pending_.insert(name);
  else
    pending_.erase(name);
}

void Matchmaker::UseDirectory(RedisDirectory& directory, std::string nodeId, uint16_t lobbyPort, double beatSeconds) {
  directory_ = &directory;
  nodeId_ = std::move(nodeId);
  lobbyPort_ = lobbyPort;
  beatSeconds_ = beatSeconds;
  Beat(SteadyClock::now());
}

void Matchmaker::Beat(SteadyClock::time_point now) {
  if (!directory_ || now < nextBeat_) return;
  // Set before the attempt, so a failed beat also waits a whole period instead of being retried on
  // the next request.
  nextBeat_ = now + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(beatSeconds_));
  const auto beat = directory_->Beat(lobbyPort_);
  if (beat == RedisDirectory::BeatResult::Failed) return;
  std::vector<std::string> held, names;
  // Rooms not yet confirmed go to Renew by name alone; their listings are not published until a
  // worker reports them.
  for (const auto& [name, e] : rooms_) (e.confirmed ? names : held).push_back(name);
  // A Redis that did not know the node has none of its rooms either; otherwise only the
  // rooms it lost or whose unused seats ran out are listed whole again.
  if (beat == RedisDirectory::BeatResult::Known) {
    auto stale = directory_->Renew(held, names);
    if (!stale) return;
    names = std::move(*stale);
  }
  std::vector<std::pair<const RoomListing*, uint16_t>> own;
  for (const auto& name : names) {
    const auto it = rooms_.find(name);
    if (it != rooms_.end()) own.emplace_back(&it->second.listing, workers_[it->second.worker].port);
  }
  directory_->ListAll(own);
}

Matchmaker::Decision Matchmaker::ShareClaim(MessageType request, const std::string& gameVersion,
                                            const RedisDirectory::Claim& claim) {
  Decision d;
  if (!claim.place) {
    d.code = claim.code;
    switch (claim.code) {
      case RefuseCode::Unavailable:
        d.reason = "the room directory cannot be reached; try again soon";
        break;
      case RefuseCode::RoomFull:
        d.reason = "the room is full";
        break;
      case RefuseCode::RoomClosed:
        d.reason = "the room is closed";
        break;
      case RefuseCode::VersionMismatch:
        d.reason = "the room plays another game version";
        break;
      case RefuseCode::UnknownRoom:
        d.reason = "no such room";
        break;
      default:
        d.reason = "no open room matches";
        break;
    }
    return d;
  }
  const std::string& token = claim.token;
  const auto now = SteadyClock::now();
  const auto seconds =
      std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(admissionSeconds_));
  Admission admission{token, request, claim.room, std::nullopt, gameVersion, now + seconds};
  bool posted = false;
  // A worker of this node gets the admission through its mailbox, found by the claimed port; for
  // another node it goes through the directory. Unlike Admit, this path adds no reservation to
  // rooms_, as the seat is held in the directory.
  if (claim.place->node == nodeId_) {
    for (auto& w : workers_)
      if (w.port == claim.place->port) {
        w.admissions->Post(std::move(admission));
        posted = true;
        break;
      }
  } else {
    posted = directory_->StoreAdmission(admission);
  }
  if (!posted) {
    directory_->ReleaseSeat(claim.room, token);
    return Decision{std::nullopt, RefuseCode::Unavailable, "the room's node cannot be told of the admission"};
  }
  d.redirect = net::Message::Redirect{request, claim.place->host, claim.place->port, token};
  return d;
}

size_t Matchmaker::roomsOn(size_t worker) const { return load_[worker]; }

size_t Matchmaker::LeastLoadedWorker() const {
  size_t best = 0;
  // Load is the number of rooms, not players, and a tie goes to the lower index: {3, 1, 1} gives
  // 1.
  for (size_t i = 1; i < load_.size(); ++i)
    if (load_[i] < load_[best]) best = i;
  return best;
}

uint32_t Matchmaker::FreeSeats(const Entry& e) const {
  // Reservations count as taken seats, so two local joins are not both sent to the last one. With
  // 2 members and 1 reservation of 4 seats, 1 is free; the comparison keeps the unsigned
  // subtraction from wrapping when more are taken than fit.
  const uint32_t taken = e.listing.members + static_cast<uint32_t>(e.reservations.size());
  return taken < e.listing.maxPlayers ? e.listing.maxPlayers - taken : 0;
}

Matchmaker::Decision Matchmaker::Admit(Entry& entry, MessageType request, const std::string& gameVersion,
                                       std::optional<net::Message::CreateRoom> create) {
  Decision d;
  const auto token = RoomNames::Draw();
  if (!token) {
    d.code = RefuseCode::BadName;
    d.reason = "no admission token could be drawn";
    return d;
  }
  const auto now = SteadyClock::now();
  const auto seconds =
      std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(admissionSeconds_));
  const auto slack =
      std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(kReservationSlackSeconds));
  // With an admission time of 10 seconds the worker's deadline is now + 10 and this one now + 12.
  // Reindex follows at once, so a room whose last seat this was leaves offered_.
  entry.reservations[*token] = now + seconds + slack;
  Reindex(entry.listing.name, entry);
  workers_[entry.worker].admissions->Post(
      Admission{*token, request, entry.listing.name, std::move(create), gameVersion, now + seconds});
  // The host stays empty here, where the room is on a local worker; ShareClaim fills in the
  // claimed one.
  d.redirect = net::Message::Redirect{request, "", workers_[entry.worker].port, *token};
  return d;
}

Matchmaker::Decision Matchmaker::JoinRandom(const std::string& gameVersion, const net::PropertyTable& filter,
                                            uint8_t maxPlayers) {
  Absorb(SteadyClock::now());
  if (directory_) {
    const auto token = RoomNames::Draw();
    if (!token) return Decision{std::nullopt, RefuseCode::BadName, "no admission token could be drawn"};
    return ShareClaim(MessageType::JoinRandom, gameVersion,
                      directory_->ClaimRandom(gameVersion, filter, maxPlayers, *token));
  }
  // offered_ holds only confirmed, visible, open rooms with a free seat, so just the request's own
  // criteria are left to test, with a maxPlayers of 0 matching any size. The loop must end once
  // Admit is called, because its Reindex may erase the very name being visited.
  for (const auto& name : offered_) {
    auto& e = rooms_.at(name);
    const auto& l = e.listing;
    if (l.gameVersion != gameVersion) continue;
    if (maxPlayers != 0 && maxPlayers != l.maxPlayers) continue;
    if (!Room::FilterMatches(l.lobbyKeys, l.props, filter)) continue;
    return Admit(e, MessageType::JoinRandom, gameVersion, std::nullopt);
  }
  return Decision{std::nullopt, RefuseCode::NoMatch, "no open room matches"};
}

Matchmaker::Decision Matchmaker::Create(const std::string& gameVersion, const std::string& name,
                                        const net::Message::CreateRoom& request) {
  Absorb(SteadyClock::now());
  // This also finds rooms still waiting for their creator, so a name is taken even before a worker
  // has listed it.
  if (rooms_.count(name)) return Decision{std::nullopt, RefuseCode::RoomExists, "a room of that name exists"};
  if (directory_) {
    const auto claimed = directory_->ClaimName(name);
    if (!claimed)
      return Decision{std::nullopt, RefuseCode::Unavailable, "the room directory cannot be reached; try again soon"};
    if (!*claimed) return Decision{std::nullopt, RefuseCode::RoomExists, "a room of that name exists"};
  }
  Entry& e = AddEntry(name, LeastLoadedWorker());
  e.listing.name = name;
  e.listing.gameVersion = gameVersion;
  e.listing.maxPlayers = request.maxPlayers;
  e.listing.open = request.open;
  e.listing.visible = request.visible;
  e.listing.lobbyKeys = request.lobbyKeys;
  // Only properties named in lobbyKeys enter the listing; the worker gets the whole set in the
  // CreateRoom below.
  for (const auto& key : request.lobbyKeys) {
    const auto it = request.props.find(key);
    if (it != request.props.end() && !it->second.isNil()) e.listing.props[key] = it->second;
  }
  net::Message::CreateRoom create = request;
  create.name = name;
  return Admit(e, MessageType::CreateRoom, gameVersion, std::move(create));
}

Matchmaker::Decision Matchmaker::Join(const std::string& gameVersion, const std::string& name) {
  Absorb(SteadyClock::now());
  if (directory_) {
    const auto token = RoomNames::Draw();
    if (!token) return Decision{std::nullopt, RefuseCode::BadName, "no admission token could be drawn"};
    return ShareClaim(MessageType::JoinRoom, gameVersion, directory_->ClaimByName(gameVersion, name, *token));
  }
  const auto it = rooms_.find(name);
  // An unconfirmed room only holds its name: Create reports it as existing, while a join is told
  // it is unknown.
  if (it == rooms_.end() || !it->second.confirmed)
    return Decision{std::nullopt, RefuseCode::UnknownRoom, "no such room"};
  Entry& e = it->second;
  if (e.listing.gameVersion != gameVersion)
    return Decision{std::nullopt, RefuseCode::VersionMismatch, "the room plays another game version"};
  if (!e.listing.open) return Decision{std::nullopt, RefuseCode::RoomClosed, "the room is closed"};
  if (FreeSeats(e) == 0) return Decision{std::nullopt, RefuseCode::RoomFull, "the room is full"};
  return Admit(e, MessageType::JoinRoom, gameVersion, std::nullopt);
}

void Matchmaker::Absorb(SteadyClock::time_point now) {
  for (auto& report : reports_.TakeAll()) {
    switch (report.kind) {
      case WorkerReport::Kind::Listed: {
        // Copied because the listing is moved from before the name is last used.
        const std::string name = report.listing.name;
        const auto it = rooms_.find(name);
        if (it != rooms_.end() && it->second.worker != report.worker) EraseEntry(it);
        auto& e = it != rooms_.end() && it->second.worker == report.worker ? it->second : AddEntry(name, report.worker);
        e.confirmed = true;
        e.listing = std::move(report.listing);
        Reindex(name, e);
        if (directory_) directory_->List(e.listing, workers_[e.worker].port);
        break;
      }
      case WorkerReport::Kind::Closed:
        if (const auto it = rooms_.find(report.listing.name); it != rooms_.end()) EraseEntry(it);
        if (directory_) directory_->Unlist(report.listing.name);
        break;
      // The seat is no longer held for a client on the way, so the room may be offered again or
      // drop out of pending_.
      case WorkerReport::Kind::AdmissionUsed: {
        const auto it = rooms_.find(report.listing.name);
        if (it != rooms_.end()) {
          it->second.reservations.erase(report.token);
          Reindex(it->first, it->second);
        }
        if (directory_) directory_->ReleaseSeat(report.listing.name, report.token);
        break;
      }
    }
  }
  for (auto name = pending_.begin(); name != pending_.end();) {
    const auto it = rooms_.find(*name++);  // Reindex and EraseEntry may take this name out
    if (it == rooms_.end()) continue;
    Entry& e = it->second;
    std::erase_if(e.reservations, [&](const auto& r) { return r.second < now; });
    // A room whose creator never arrived was never made.
    if (!e.confirmed && e.reservations.empty())
      EraseEntry(it);
    else
      Reindex(it->first, e);
  }
  Beat(now);
}

}  // namespace dd::server
