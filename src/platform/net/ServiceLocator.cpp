/*
 * Settles which room service a game uses by shaking hands with candidates and, failing those,
 * launching a server process. Every probe goes through ProbeAll, which drives short-lived
 * RoomClients on the calling thread, so these calls block until an answer, a failure, the timeout
 * or the stop flag. The local fallback runs in a fixed order: probe, search for the executable,
 * double fork and exec, then probe again until the new server answers. Nothing is kept between
 * calls; outcomes travel in Result, whose directory Found fills in.
 */
#include "platform/net/ServiceLocator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/net/RoomClient.h"

namespace dd::net {

namespace {

using Clock = std::chrono::steady_clock;

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The regular-file test matters because a directory also passes access with X_OK.
bool IsExecutable(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reads the running program's own link, so the result doesn't depend on the working directory;
// empty on failure, which makes the search skip the paths beside the game.
std::string OwnDirectory() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

// Runs in the forked child, so only async-signal-safe calls: the parent may have
// threads (audio, the window system) whose locks the child must never touch.
[[noreturn]] void ExecDetached(char* const argv[], int reportFd) {
  ::setsid();
  if (::fork() != 0) ::_exit(0);  // the middle process ends; the server is nobody's child
  const int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
  }
  // Nothing of the game (its sockets, its data folder lock) may live on in the server.
  ::dup2(reportFd, 3);
  ::fcntl(3, F_SETFD, FD_CLOEXEC);
  // Descriptors 0 to 2 and the report pipe on 3 stay, everything from 4 up goes. The loop stands
  // in where the kernel refuses close_range.
  if (::syscall(SYS_close_range, 4u, ~0u, 0u) != 0)
    for (int fd = 4; fd < 4096; ++fd) ::close(fd);
  ::execv(argv[0], argv);
  // Reached only when execv failed; errno is saved first because write may change it.
  const int err = errno;
  [[maybe_unused]] ssize_t n = ::write(3, &err, sizeof err);
  ::_exit(127);
}

// A null table gives a directory without regions, which ResolveServer fills in afterwards for the
// local service.
ServiceLocator::Result Found(const Endpoint& endpoint, const ServiceLocator::Probe& probe, const RegionTable* table) {
  ServiceLocator::Result r;
  r.directory = ServiceDirectory{endpoint, probe.region, table ? table->regions : std::vector<RegionTable::Entry>{}};
  r.notes.push_back("room service " + endpoint.ToString() + " region " + probe.region + ", round trip " +
                    std::to_string(probe.roundTripMs) + " ms");
  return r;
}

}  // namespace

std::vector<std::optional<ServiceLocator::Probe>> ServiceLocator::ProbeAll(const std::vector<Endpoint>& endpoints,
                                                                           uint32_t timeoutMs,
                                                                           const std::atomic<bool>* stop) {
  // One slot per endpoint in the same order; a slot left empty means no answer, so callers can
  // match results by index.
  std::vector<std::optional<Probe>> results(endpoints.size());
  std::vector<std::unique_ptr<RoomClient>> clients;
  std::vector<bool> pending(endpoints.size(), false);
  const auto start = Clock::now();
  for (size_t i = 0; i < endpoints.size(); ++i) {
    auto& c = *clients.emplace_back(std::make_unique<RoomClient>());
    RoomClient::Settings s;
    s.host = endpoints[i].host;
    s.port = endpoints[i].port;
    s.gameVersion = "probe";
    s.timeoutMs = std::max<uint32_t>(timeoutMs, 200);
    s.connectTimeoutMs = s.timeoutMs;
    // Runs inside Service on this thread, so the captured locals need no lock. The time counts
    // from the start shared by all probes.
    c.callbacks().onConnectedToMaster = [&, i] {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      results[i] = Probe{clients[i]->RegionText(), static_cast<uint32_t>(ms)};
    };
    pending[i] = c.Connect(s);
  }
  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline && !Stopped(stop)) {
    bool any = false;
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!pending[i]) continue;
      clients[i]->Service();
      // A client that fell back to Disconnected was refused or failed, so waiting for it ends
      // before the deadline.
      if (results[i] || clients[i]->state() == RoomClient::State::Disconnected) pending[i] = false;
      any = any || pending[i];
    }
    if (!any) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A goodbye now, so the server forgets the probe at once instead of timing it out.
  for (auto& c : clients) {
    c->Disconnect();
    c->Service();
  }
  for (auto& r : results) {
    if (!r) continue;
    // RegionText reads "name/*"; the probe wants the name.
    const auto slash = r->region.find('/');
    if (slash != std::string::npos) r->region.resize(slash);
  }
  return results;
}

std::optional<ServiceLocator::Probe> ServiceLocator::ProbeServer(const Endpoint& endpoint, uint32_t timeoutMs,
                                                                 const std::atomic<bool>* stop) {
  return ProbeAll({endpoint}, timeoutMs, stop).front();
}

std::string ServiceLocator::FindServerExecutable(const std::vector<std::string>& candidates) {
  std::vector<std::string> tries = candidates;
  if (const char* env = std::getenv("DISCDUEL_SERVER")) tries.emplace_back(env);
  const std::string own = OwnDirectory();
  if (!own.empty()) {
    tries.push_back(own + "/" + kServerProgram);
    // A build tree keeps the game in src/app and the server in server/.
    tries.push_back(own + "/../../server/" + kServerProgram);
    tries.push_back(own + "/../server/" + kServerProgram);
  }
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    size_t from = 0;
    // Splits at colons and skips empty entries: "a::b" gives "a" from 0 to 1, nothing at 2, then
    // "b" from 3 to 4, and from = 5 ends the loop.
    while (from <= dirs.size()) {
      const size_t to = std::min(dirs.find(':', from), dirs.size());
      if (to > from) tries.push_back(dirs.substr(from, to - from) + "/" + kServerProgram);
      from = to + 1;
    }
  }
  for (const auto& t : tries)
    if (IsExecutable(t)) return std::filesystem::path(t).lexically_normal().string();
  return {};
}

bool ServiceLocator::StartServer(const std::string& executable, uint16_t port, double idleExitSeconds,
                                 std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!IsExecutable(executable)) return fail(executable + " is not an executable file");
  // Everything the child needs is built before the fork.
  std::vector<std::string> args = {executable, "--listen", "127.0.0.1:" + std::to_string(port), "--region", "local",
                                   "--idle-exit", std::to_string(static_cast<long>(idleExitSeconds)),
                                   // the games of one machine: one room thread is plenty
                                   "--workers", "1"};
  // These pointers reach into the strings of args, which must not change from here on; execv needs
  // the closing null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int report[2];
  // Close-on-exec is what turns a successful exec into end of file on the read end.
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return fail(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) ExecDetached(argv.data(), report[1]);
  ::close(report[1]);
  // Reaps the middle process, which exits right after its own fork, so this wait is short and
  // leaves no zombie.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The report pipe closes on a successful exec; an errno arrives when it failed.
  int err = 0;
  // Blocks until the write end is gone everywhere, which is why the parent closed its own copy
  // first.
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return fail("cannot run " + executable + ": " + std::strerror(err));
  // True doesn't mean the server is listening yet; EnsureLocalServer probes for that.
  return true;
}

ServiceLocator::Result ServiceLocator::EnsureLocalServer(uint16_t port, const Options& options) {
  const Endpoint local{"127.0.0.1", port};
  if (const auto probe = ProbeServer(local, options.probeTimeoutMs, options.stop)) return Found(local, *probe, nullptr);
  Result r;
  // A stopped probe looks just like an unanswered one; without this check, quitting the game would
  // still launch a server.
  if (Stopped(options.stop)) {
    r.error = "the search for a room service was stopped";
    return r;
  }
  const std::string exe = FindServerExecutable(options.serverCandidates);
  if (exe.empty()) {
    r.error = std::string("no room service answers on ") + local.ToString() + " and " + kServerProgram +
              " was not found next to the game or on PATH";
    return r;
  }
  std::string why;
  if (!StartServer(exe, port, options.idleExitSeconds, &why)) {
    r.error = why;
    return r;
  }
  // The deadline is only checked between probes, so a probe begun at 2950 of 3000 ms may run to
  // about 3150.
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.startTimeoutMs);
  while (Clock::now() < deadline && !Stopped(options.stop)) {
    // Another game may have won the race to the port; either server will do.
    if (const auto probe = ProbeServer(local, 200, options.stop)) {
      // Found returns a fresh Result, so started and the extra note have to be set after it.
      r = Found(local, *probe, nullptr);
      r.started = true;
      r.notes.insert(r.notes.begin(), "started " + exe + " on " + local.ToString());
      return r;
    }
  }
  r.error = "started " + exe + " but nothing answered on " + local.ToString() + " within " +
            std::to_string(options.startTimeoutMs) + " ms";
  return r;
}

ServiceLocator::Result ServiceLocator::ResolveServer(const std::optional<std::string>& serverFlag,
                                                     const RegionTable& table, const Options& options) {
  Result r;
  if (serverFlag) {
    const auto endpoint = Endpoint::Parse(*serverFlag, &r.error);
    if (!endpoint) return r;
    if (const auto probe = ProbeServer(*endpoint, options.probeTimeoutMs, options.stop))
      return Found(*endpoint, *probe, &table);
    // Named explicitly: keep it even when it does not answer yet; connecting will say so.
    r.directory = ServiceDirectory{*endpoint, "", table.regions};
    r.notes.push_back("room service " + endpoint->ToString() + " does not answer yet");
    return r;
  }
  if (!table.fixedRegion.empty()) {
    const auto* entry = table.Find(table.fixedRegion);
    if (!entry) {
      r.error = "region " + table.fixedRegion + " is not listed";
      return r;
    }
    // A fixed region is kept even when silent: the substitute probe carries its listed name and 0
    // ms, and no other service is tried.
    const auto probe = ProbeServer(entry->endpoint, options.probeTimeoutMs, options.stop);
    r = Found(entry->endpoint, probe.value_or(Probe{entry->region, 0}), &table);
    // The listed name replaces the one the server gave itself, so EndpointFor recognises it as the
    // default.
    r.directory->defaultRegion = entry->region;
    return r;
  }
  if (!table.regions.empty()) {
    std::vector<Endpoint> endpoints;
    for (const auto& e : table.regions) endpoints.push_back(e.endpoint);
    const auto probes = ProbeAll(endpoints, options.probeTimeoutMs, options.stop);
    std::optional<size_t> best;
    // The strict comparison keeps the earlier entry on a tie: 40, 25, 25 picks index 1. With no
    // answers best stays empty and the local service is used.
    for (size_t i = 0; i < probes.size(); ++i)
      if (probes[i] && (!best || probes[i]->roundTripMs < probes[*best]->roundTripMs)) best = i;
    if (best) return Found(table.regions[*best].endpoint, *probes[*best], &table);
  }
  r = EnsureLocalServer(table.localPort, options);
  // There is no directory when the local service could not be reached or started; r.error then
  // holds the reason.
  if (r.directory) r.directory->regions = table.regions;
  if (!table.regions.empty()) r.notes.insert(r.notes.begin(), "no listed region answered; using this machine's");
  return r;
}

}  // namespace dd::net
