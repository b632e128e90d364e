/*
 * Measures the CPU another process uses over a span by reading the kernel's per-thread counters
 * twice. Start keeps the first reading; JsonSince takes the second, subtracts and divides by the
 * span its caller gives. Without a Start the figures count from each thread's birth.
 */
#include "server/loadtest/ServerCpu.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dd::loadtest {

std::map<std::string, double> ServerCpu::Read() const {
  std::map<std::string, double> seconds;
  if (pid_ <= 0) return seconds;
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::error_code ec;
  // With ec, a task folder that cannot be opened gives an empty walk instead of an exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
    std::ifstream in(task.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // A thread name may hold parentheses itself, so it ends at the last one: "7 (a) b) S" gives
    // "a) b".
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    seconds[name] += (utime + stime) / tick;
  }
  return seconds;
}

void ServerCpu::Start() { start_ = Read(); }

std::string ServerCpu::JsonSince(double span) const {
  std::ostringstream json;
  double total = 0;
  json << "{\"threads\":{";
  bool first = true;
  for (const auto& [name, now] : Read()) {
    const auto before = start_.find(name);
    // A name unknown at Start counts from 0; 3 s of CPU over a 2 s span is 1.5 cores.
    const double cores = (now - (before == start_.end() ? 0 : before->second)) / span;
    total += cores;
    json << (first ? "" : ",") << "\"" << name << "\":" << cores;
    first = false;
  }
  json << "},\"total_cores\":" << total << "}";
  return json.str();
}

}  // namespace dd::loadtest
