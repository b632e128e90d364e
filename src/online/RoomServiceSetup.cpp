/*
 * Picks the room service and hands its directory to the engine. Only a malformed server flag makes
 * Install fail; an unreadable region file falls back to a default table.
 */
#include "online/RoomServiceSetup.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/net/Endpoint.h"
#include "platform/net/RegionTable.h"
#include "platform/net/ServiceDirectory.h"
#include "platform/net/ServiceLocator.h"

namespace dd {

bool RoomServiceSetup::Install(Engine& engine, const std::optional<std::string>& serverFlag,
    const std::string& regionsPath, std::string* error) {
    if (serverFlag && !net::Endpoint::Parse(*serverFlag, error)) return false;
    std::string why;
    auto table = net::RegionTable::Load(regionsPath, &why);
    if (!table) {
        engine.log().Warning(why + "; using this machine's room service");
        table = net::RegionTable{};
    }
    auto result = net::ServiceLocator::ResolveServer(serverFlag, *table, net::ServiceLocator::Options{});
    for (const auto& note : result.notes) engine.log().Info(note);
    if (!result.directory) {
        engine.log().Warning("online play unavailable: " + result.error);
        // No directory is registered on this path, so a true result alone does not mean that
        // online play is available.
        return true;
    }
    engine.services().Own(std::make_unique<net::ServiceDirectory>(std::move(*result.directory)));
    return true;
}

}  // namespace dd
