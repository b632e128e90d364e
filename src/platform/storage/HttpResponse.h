#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dd {

// The outcome of one HTTP GET. ok is false on any network error, an aborted or
// oversized transfer, and an HTTP status of 400 or more; error then says why.
struct HttpResponse {
  bool ok = false;
  long status = 0;
  std::vector<uint8_t> body;
  std::string error;
};

}  // namespace dd
