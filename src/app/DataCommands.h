#pragma once
#include <string>

namespace dd {

class Log;

// `discduel data export [FILE]` and `discduel data import FILE [--migrate]`.
// Each returns the process exit code: 0 done, 1 runtime failure, 2 bad input file.
int ExportGameData(const std::string& dataDir, const std::string& file, const Log& log);
int ImportGameData(const std::string& dataDir, const std::string& file, bool migrate,
                   const std::string& buildDataVersion, const Log& log);

}  // namespace dd
