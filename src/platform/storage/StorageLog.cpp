/*
 * Passes a storage message to the caller's sink unchanged, or to stderr with a newline added.
 */
#include "platform/storage/StorageLog.h"

#include <cstdio>

namespace dd {

void StorageLog(const LogFn& log, const std::string& message) {
  if (log) {
    log(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

}  // namespace dd
