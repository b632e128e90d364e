#pragma once
#include <string>

#include "platform/storage/LogFn.h"

namespace dd {

// Writes `message` through `log`, or to stderr when no log was given, so storage
// failures are never silent.
void StorageLog(const LogFn& log, const std::string& message);

}  // namespace dd
