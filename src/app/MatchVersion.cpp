#include "app/MatchVersion.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace dd {

std::string MatchVersion(const std::string& assetsDir, const std::string& dataVersion) {
  // FNV-1a over the files' bytes: stable across runs and machines, and any edit shows.
  uint64_t hash = 1469598103934665603ull;
  for (const char* name : {"settings.json", "layouts.json", "checker.json"}) {
    std::ifstream in(assetsDir + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (unsigned char c : bytes + '\0') {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  }
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
  return "discduel-" + dataVersion + "-" + digest;
}

}  // namespace dd
