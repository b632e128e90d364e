#pragma once

#include <enet/enet.h>

namespace dd::net {

// ENet's host has no user pointer, yet its receive hook gets nothing but the host.
// The compressor's context is read only together with a compressor's functions, and
// neither end ever installs one, so it carries the host's owner for the hook.
template <class Owner>
void AttachHostOwner(ENetHost* host, Owner* owner) {
  host->compressor = ENetCompressor{};
  host->compressor.context = owner;
}

template <class Owner>
Owner* HostOwner(ENetHost* host) {
  return static_cast<Owner*>(host->compressor.context);
}

}  // namespace dd::net
