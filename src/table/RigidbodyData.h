#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd::net {
class CustomTypeRegistry;
class RoomClient;
}

namespace dd {

// One moving checker's physical state as the two clients of an online match trade it.
// On the wire every component is a 16-bit fixed-point number with a step of 0.001, and
// zero components are left out behind a presence mask, so a body at rest costs at most
// 17 bytes and a fully moving one 29.
class RigidbodyData {
 public:
  // The components that travel, addressed by layer: 0-2 position, 3-6 rotation
  // (x, y, z, w), 7-9 velocity, 10-12 angular velocity.
  static constexpr int PARAMS_COUNT = 13;
  static constexpr uint8_t kTypeCode = 0x52;  // "R" in the room client's custom types
  static constexpr size_t kHeaderBytes = 3;
  static constexpr size_t kMaxBytes = kHeaderBytes + 2 * PARAMS_COUNT;
  static constexpr uint16_t kLayerMask = (1u << PARAMS_COUNT) - 1;

  // The scaled values of the non-zero components, in layer order. Held on the
  // caller's stack so that serialising never shares state between calls.
  struct Params {
    std::array<int16_t, PARAMS_COUNT> values{};
    size_t count = 0;
  };

  uint8_t index = 0;  // the checker's place in the match's list of synchronised checkers
  Vector3 position;
  Quaternion rotation{0, 0, 0, 0};  // all zero until filled, like every other field
  Vector3 velocity;
  Vector3 angularVelocity;

  // Layers outside 0..12 read as 0 and ignore writes.
  float GetParam(int layer) const;
  void SetParam(int layer, float value);

  // value × ratio truncated toward zero; beyond the 16-bit range it saturates and
  // NaN gives 0, so no input is undefined behaviour.
  static int16_t FloatToShort(float value, float ratio = 1000);
  static float ShortToFloat(int16_t value, float ratio = 1000);

  // Appends every non-zero component (−0 counts as zero) and returns the mask of the
  // layers appended, bit n for layer n.
  uint16_t GetParams(Params& out) const;

  static std::vector<uint8_t> Serialize(const RigidbodyData& data);
  // Writes into a caller's buffer (at least kMaxBytes) and returns the length used.
  static size_t SerializeInto(const RigidbodyData& data, std::span<uint8_t, kMaxBytes> out);
  // Nothing, with the reason in *error, for bytes that are not exactly one record:
  // shorter or longer than the mask announces, or a mask with bits above layer 12.
  static std::optional<RigidbodyData> Deserialize(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // Overwrites `record` only when the bytes decode; false (record untouched) otherwise.
  static bool DeserializeInto(std::span<const uint8_t> bytes, RigidbodyData& record, std::string* error = nullptr);

  // Teaches a room client to carry records under kTypeCode. Calling it again on the
  // same client is harmless (and returns false).
  static bool Register(net::RoomClient& client);
  // The same for a bare registry (streams read and written outside a connection).
  static bool Register(net::CustomTypeRegistry& types);

  // Exact, component by component (the math types compare approximately, and a
  // zero quaternion would never equal itself).
  bool operator==(const RigidbodyData& other) const;
};

}  // namespace dd
