#pragma once

#include <optional>
#include <string>

namespace dd {

class Engine;

// Gives an engine the room service its NetworkingController connects to: the one
// named by --server HOST:PORT, else the region table's, else this machine's own
// service on the table's loopback port, started when none answers.
class RoomServiceSetup {
public:
    // False only for a --server value that is not HOST:PORT (a usage error, `error`
    // says why). A missing or broken region table falls back to the defaults, and a
    // service that cannot be found or started leaves online searches failing at once;
    // both are logged.
    static bool Install(Engine& engine, const std::optional<std::string>& serverFlag, const std::string& regionsPath,
        std::string* error = nullptr);
};

}  // namespace dd
