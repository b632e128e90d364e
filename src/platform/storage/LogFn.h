#pragma once
#include <functional>
#include <string>

namespace dd {

// A sink for one-line messages; the engine hands in its own log. An empty LogFn
// means "write to stderr".
using LogFn = std::function<void(const std::string&)>;

}  // namespace dd
