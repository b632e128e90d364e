// discduel-loadtest: fills a room service on this machine with two-player rooms whose
// clients stream state to each other and call each other by name, and reports what
// arrived, what was lost and how long it took. Exits 1 when a reliable call was lost.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "server/loadtest/LoadOptions.h"
#include "server/loadtest/LoadWorker.h"
#include "server/loadtest/SearchLoad.h"
#include "server/loadtest/ServerCpu.h"
#include "server/loadtest/SlowReceiver.h"

namespace {

using dd::loadtest::LoadOptions;
using dd::loadtest::LoadPhase;
using dd::loadtest::LoadStats;
using dd::loadtest::LoadWorker;

// Resident memory of a process in kB, or -1 when no process was given or its status has no such
// line. In "VmRSS:  5120 kB" the substr drops the label, and stol skips the blanks and stops at
// the unit, giving 5120.
long ResidentKb(int pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Takes samples in microseconds and answers in milliseconds, 0 for an empty list. Of ten samples p
// 0.5 picks index 5 and p 0.99 index 9; the cap keeps p 1 inside the list. nth_element puts just
// that one value in its place, so the caller's list is reordered, which does not disturb a later
// call for another percentile.
double Percentile(std::vector<uint32_t>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k] / 1000.0;
}

// The load test's own CPU, threads that ended included: on one machine the load
// generator may be what bounds the figures.
double OwnCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The matchmaking load: searchers over a few threads, one JSON line. Exits 1 when a
// room ever held more than its seats.
int RunSearches(const LoadOptions& o) {
  // No more threads than searchers, so none is left without work; 4 when the options name no
  // number.
  const uint32_t threads = std::min(o.searches, o.threads ? o.threads : 4u);
  std::vector<std::unique_ptr<dd::loadtest::SearchLoad>> loads;
  // The remainder goes to the first threads: 10 searches over 4 threads are shared out as 3, 3, 2
  // and 2, while the rate is split evenly.
  for (uint32_t t = 0; t < threads; ++t)
    loads.push_back(std::make_unique<dd::loadtest::SearchLoad>(o, o.searches / threads + (t < o.searches % threads),
                                                               o.searchRate / threads));
  const double cpuBefore = OwnCpuSeconds();
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  for (auto& l : loads) running.emplace_back([&l] { l->Run(); });
  for (auto& t : running) t.join();
  // CPU time over wall time: 6 CPU seconds in 4 seconds are 1.5 cores. It is taken before the
  // merging and sorting out below, which would otherwise count as load.
  const double ownCores =
      (OwnCpuSeconds() - cpuBefore) / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  dd::loadtest::SearchLoad::Stats total;
  for (auto& l : loads) total.Merge(std::move(l->stats()));
  std::vector<uint32_t> us = total.matchUs;
  std::ostringstream json;
  json << "{\"event\":\"searchtest\",\"searches\":" << total.searches << ",\"rate\":" << o.searchRate
       << ",\"matched\":" << total.matched << ",\"unmatched\":" << total.unmatched << ",\"failed\":" << total.failed
       << ",\"overfilled_rooms_seen\":" << total.overfilled
       << ",\"search_to_full_room_ms\":{\"p50\":" << Percentile(us, 0.5) << ",\"p99\":" << Percentile(us, 0.99)
       << "},\"loadtest_cores\":" << ownCores << "}";
  std::cout << json.str() << std::endl;
  return total.overfilled > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = LoadOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::cerr << "discduel-loadtest: " << error << "\n" << LoadOptions::Usage();
    return 2;
  }
  if (parsed->help) {
    std::cout << LoadOptions::Usage();
    return 0;
  }
  const LoadOptions& o = *parsed;
  // A number of searches selects the matchmaking load instead of the rooms; nothing below runs
  // then.
  if (o.searches > 0) return RunSearches(o);
  // hardware_concurrency may answer 0, and cores is unsigned: the floor of 2 keeps cores - 2 from
  // wrapping round.
  const uint32_t cores = std::max(2u, std::thread::hardware_concurrency());
  // By default two cores are left for the rest of the machine, so 8 cores give 6 threads. The
  // number of rooms is the upper limit, so each worker has at least one.
  const uint32_t threads = std::min(o.rooms, o.threads ? o.threads : std::max(1u, cores - 2));
  // Read before a client connects, as the base that the memory per client is worked out from.
  const long idleKb = ResidentKb(o.serverPid);

  std::vector<std::vector<uint32_t>> shares(threads);
  // Deals the rooms out in turn: 7 rooms over 3 threads give 0, 3, 6 to the first, 1, 4 to the
  // second and 2, 5 to the third.
  for (uint32_t i = 0; i < o.rooms; ++i) shares[i % threads].push_back(i);
  std::vector<std::unique_ptr<LoadWorker>> workers;
  for (uint32_t t = 0; t < threads; ++t)
    workers.push_back(std::make_unique<LoadWorker>(o, std::move(shares[t]), 1234 + t));

  LoadPhase phase;
  // The time allowed grows with the load: 500 rooms get 15 s.
  const double setupSeconds = 10 + o.rooms / 100.0;
  std::vector<std::thread> running;
  // phase is the one object the workers and this thread steer by: ready counts up to the number of
  // threads, then sending and stop are set here. It lives on this stack, so the workers must be
  // joined before main returns.
  for (auto& w : workers) running.emplace_back([&phase, &w, setupSeconds] { w->Run(phase, setupSeconds); });
  const auto setupStart = std::chrono::steady_clock::now();
  while (phase.ready < threads) Sleep(0.01);
  const double setupTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
  // Progress and complaints go to stderr, which leaves stdout to the one JSON line.
  std::cerr << "rooms set up in " << setupTook << " s; measuring for " << o.seconds << " s\n";

  dd::loadtest::SlowReceiver slow(o);
  std::thread slowThread;
  // Started after the set-up time has been taken, so that the pair does not lengthen it.
  if (o.slowReceiver) slowThread = std::thread([&] { slow.Run(phase.sending, phase.stop); });

  dd::loadtest::ServerCpu cpu(o.serverPid);
  // Both CPU baselines are taken just before sending begins, which keeps the cost of setting up
  // out of the figures.
  cpu.Start();
  const double cpuBefore = OwnCpuSeconds();
  phase.sending = true;
  long peakKb = -1;
  for (double t = 0; t < o.seconds; t += 0.1) {
    Sleep(0.1);
    peakKb = std::max(peakKb, ResidentKb(o.serverPid));
  }
  // Memory and CPU are read while the traffic still runs; after the pause below they would include
  // idle time.
  const long loadKb = ResidentKb(o.serverPid);
  const std::string cpuJson = cpu.JsonSince(o.seconds);
  const double ownCores = (OwnCpuSeconds() - cpuBefore) / o.seconds;
  phase.sending = false;
  Sleep(2.0);  // whatever is in flight arrives
  // stop has to come after the pause, or calls still on their way would be counted as lost.
  phase.stop = true;
  for (auto& t : running) t.join();
  if (slowThread.joinable()) slowThread.join();

  LoadStats total;
  // The workers have been joined, so nothing writes their stats while they are moved out.
  for (auto& w : workers) total.Merge(std::move(w->stats()));
  // The counters are unsigned, so a bare subtraction would wrap if more arrived than was sent. 100
  // sent and 98 received are 2 lost; 100 and 101 are 0.
  const uint64_t callsLost = total.callsSent > total.callsReceived ? total.callsSent - total.callsReceived : 0;
  const uint64_t statesLost = total.statesSent > total.statesReceived ? total.statesSent - total.statesReceived : 0;

  if (o.slowReceiver)
    std::cerr << "slow receiver: " << (slow.receiverDropped() ? "dropped: " + slow.dropReason() : "kept") << "\n";
  for (const auto& [stage, n] : total.failedAt) std::cerr << n << " clients stuck " << stage << "\n";
  for (const auto& [why, n] : total.lostBecause) std::cerr << n << " clients lost: " << why << "\n";
  std::ostringstream json;
  json << "{\"event\":\"loadtest\",\"rooms\":" << o.rooms << ",\"rate\":" << o.rate << ",\"seconds\":" << o.seconds
       << ",\"threads\":" << threads << ",\"setup_s\":" << setupTook << ",\"clients_held\":" << total.clientsHeld
       << ",\"setup_failures\":" << total.setupFailures << ",\"disconnects\":" << total.disconnects
       << ",\"states_sent\":" << total.statesSent << ",\"states_received\":" << total.statesReceived
       << ",\"states_lost\":" << statesLost << ",\"calls_sent\":" << total.callsSent
       << ",\"calls_received\":" << total.callsReceived << ",\"calls_lost\":" << callsLost
       << ",\"calls_out_of_order\":" << total.callsOutOfOrder << ",\"overfilled_rooms_seen\":" << total.overfilled
       << ",\"state_latency_ms\":{\"p50\":" << Percentile(total.stateLatencyUs, 0.5)
       << ",\"p99\":" << Percentile(total.stateLatencyUs, 0.99) << "}"
       << ",\"call_latency_ms\":{\"p50\":" << Percentile(total.callLatencyUs, 0.5)
       << ",\"p99\":" << Percentile(total.callLatencyUs, 0.99) << "}"
       << ",\"client_pass_ms\":{\"p50\":" << Percentile(total.passUs, 0.5)
       << ",\"p99\":" << Percentile(total.passUs, 0.99) << "}";
  // Left out when either reading failed. Growing from 20000 to 60000 kB with 400 clients held is
  // 100 kB a client; with none held the figure is 0 instead of a division by zero.
  if (idleKb >= 0 && loadKb >= 0)
    json << ",\"server_rss_kb\":{\"idle\":" << idleKb << ",\"load\":" << loadKb << ",\"per_client\":"
         << (total.clientsHeld ? static_cast<double>(loadKb - idleKb) / static_cast<double>(total.clientsHeld) : 0)
         << ",\"peak\":" << peakKb << "}";
  if (o.serverPid > 0) json << ",\"server_cpu\":" << cpuJson;
  json << ",\"loadtest_cores\":" << ownCores;
  if (o.slowReceiver)
    json << ",\"slow_receiver\":{\"mb_sent\":" << slow.bytesSent() / 1e6
         << ",\"dropped\":" << (slow.receiverDropped() ? "true" : "false") << "}";
  json << "}";
  std::cout << json.str() << std::endl;

  // Lost states and set-up failures are reported but do not fail the run.
  const bool failed = callsLost > 0 || total.callsOutOfOrder > 0 || total.disconnects > 0 || total.overfilled > 0;
  if (failed)
    std::cerr << "discduel-loadtest: reliable calls lost or out of order, clients dropped or a room overfilled\n";
  return failed ? 1 : 0;
}
