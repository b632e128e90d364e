#pragma once

#include <map>
#include <string>

namespace dd::loadtest {

// CPU time of each thread of a process on this machine, from /proc, by thread name
// (the room service names its workers), to tell what one span of load cost it.
class ServerCpu {
 public:
  explicit ServerCpu(int pid) : pid_(pid) {}
  // Takes the figures at the start of the span.
  void Start();
  // Cores used by each named thread since Start, as "name":cores JSON members, and the total.
  std::string JsonSince(double seconds) const;

 private:
  std::map<std::string, double> Read() const;  // seconds of CPU by thread name (summed)

  int pid_;
  std::map<std::string, double> start_;
};

}  // namespace dd::loadtest
