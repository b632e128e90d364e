#pragma once

#include <optional>
#include <string>

namespace dd::server {

// Room names travel in invitation links, so they are letters and digits only, and
// server-drawn ones come from the kernel's secure source: 20 characters of 62
// symbols carry about 119 bits, far past guessing.
class RoomNames {
 public:
  static constexpr size_t kDrawnLength = 20;
  static constexpr size_t kMaxLength = 64;

  // Nothing when the kernel has no randomness to give.
  static std::optional<std::string> Draw();
  // A client-chosen name: 1..kMaxLength letters, digits, '-' or '_'.
  static bool IsValid(const std::string& name);
};

}  // namespace dd::server
