/*
 * Packs a body's state into a compact record and back. GetParam and SetParam give the 13
 * components a common numbering, which the mask bits, the order of values on the wire and the
 * comparison all rely on. Writing goes through GetParams, which scales the non-zero components,
 * and SerializeInto, which lays out index, mask and values with the high byte first. Reading
 * checks the length against the mask before it touches a value. Register hands both directions to
 * the room client's type registry.
 */
#include "table/RigidbodyData.h"

#include <any>
#include <bit>
#include <cmath>

#include "platform/net/RoomClient.h"

namespace dd {

// The numbering is part of the wire format: it must agree with SetParam, and changing it makes old
// and new clients misread each other.
float RigidbodyData::GetParam(int layer) const {
  switch (layer) {
    case 0:
      return position.x;
    case 1:
      return position.y;
    case 2:
      return position.z;
    case 3:
      return rotation.x;
    case 4:
      return rotation.y;
    case 5:
      return rotation.z;
    case 6:
      return rotation.w;
    case 7:
      return velocity.x;
    case 8:
      return velocity.y;
    case 9:
      return velocity.z;
    case 10:
      return angularVelocity.x;
    case 11:
      return angularVelocity.y;
    case 12:
      return angularVelocity.z;
    default:
      return 0.0f;
  }
}

void RigidbodyData::SetParam(int layer, float value) {
  switch (layer) {
    case 0:
      position.x = value;
      break;
    case 1:
      position.y = value;
      break;
    case 2:
      position.z = value;
      break;
    case 3:
      rotation.x = value;
      break;
    case 4:
      rotation.y = value;
      break;
    case 5:
      rotation.z = value;
      break;
    case 6:
      rotation.w = value;
      break;
    case 7:
      velocity.x = value;
      break;
    case 8:
      velocity.y = value;
      break;
    case 9:
      velocity.z = value;
      break;
    case 10:
      angularVelocity.x = value;
      break;
    case 11:
      angularVelocity.y = value;
      break;
    case 12:
      angularVelocity.z = value;
      break;
    default:
      break;
  }
}

// With the default ratio 1.2345 becomes 1234 and -1.2345 becomes -1234. The range ends near
// 32.767, so 40 arrives as 32.767.
int16_t RigidbodyData::FloatToShort(float value, float ratio) {
  const float scaled = value * ratio;
  if (std::isnan(scaled)) return 0;
  // Compare before converting: a float outside int16 converted directly is undefined.
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);  // truncates toward zero
}

float RigidbodyData::ShortToFloat(int16_t value, float ratio) { return static_cast<float>(value) / ratio; }

// Appends at out.count, so `out` must start empty for the mask to describe its contents. The zero
// test comes before scaling: 0.0004 sets its bit yet travels as 0.
uint16_t RigidbodyData::GetParams(Params& out) const {
  uint16_t mask = 0;
  for (int layer = 0; layer < PARAMS_COUNT; ++layer) {
    const float component = GetParam(layer);
    // NaN is not equal to zero either; it travels as 0 with its bit set.
    if (component == 0.0f || out.count >= out.values.size()) continue;
    out.values[out.count++] = FloatToShort(component);
    mask = static_cast<uint16_t>(mask | (1u << layer));
  }
  return mask;
}

// Example: index 2, position.x 1 and rotation.w 1 set bits 0 and 6, giving 02 00 41 03 E8 03 E8, 7
// bytes in all.
size_t RigidbodyData::SerializeInto(const RigidbodyData& data, std::span<uint8_t, kMaxBytes> out) {
  Params params;
  const uint16_t mask = data.GetParams(params);
  out[0] = data.index;
  out[1] = static_cast<uint8_t>(mask >> 8);
  out[2] = static_cast<uint8_t>(mask);
  size_t at = kHeaderBytes;
  for (size_t i = 0; i < params.count; ++i) {
    // Unsigned, so the shift below works on the plain bit pattern: -1000 goes out as FC 18.
    const auto bits = static_cast<uint16_t>(params.values[i]);
    out[at++] = static_cast<uint8_t>(bits >> 8);
    out[at++] = static_cast<uint8_t>(bits);
  }
  return at;
}

std::vector<uint8_t> RigidbodyData::Serialize(const RigidbodyData& data) {
  // Left uninitialised; only the bytes SerializeInto wrote are copied out.
  std::array<uint8_t, kMaxBytes> buffer;
  const size_t size = SerializeInto(data, buffer);
  return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
}

bool RigidbodyData::DeserializeInto(std::span<const uint8_t> bytes, RigidbodyData& record, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = "body state record: " + std::move(why);
    return false;
  };
  // Has to come first, since the mask is read from bytes 1 and 2.
  if (bytes.size() < kHeaderBytes) return fail(std::to_string(bytes.size()) + " bytes, shorter than its 3-byte header");
  const uint16_t mask = static_cast<uint16_t>((bytes[1] << 8) | bytes[2]);
  if (mask & ~kLayerMask) return fail("mask sets bits above the 13 layers");
  // Two bytes per set bit: a mask of 0x0041 announces 3 + 2 * 2 = 7. The exact match keeps the
  // reads in the loop below within the span.
  const size_t expected = kHeaderBytes + 2 * static_cast<size_t>(std::popcount(mask));
  if (bytes.size() != expected)
    return fail(std::to_string(bytes.size()) + " bytes where the mask announces " + std::to_string(expected));
  // Starts from the defaults, so a component missing from the mask decodes as 0 rather than
  // keeping the old value in `record`.
  RigidbodyData decoded;
  decoded.index = bytes[0];
  size_t at = kHeaderBytes;
  for (int layer = 0; layer < PARAMS_COUNT; ++layer) {
    if (!(mask & (1u << layer))) continue;
    const auto bits = static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
    at += 2;
    decoded.SetParam(layer, ShortToFloat(static_cast<int16_t>(bits)));
  }
  record = decoded;
  return true;
}

std::optional<RigidbodyData> RigidbodyData::Deserialize(std::span<const uint8_t> bytes, std::string* error) {
  RigidbodyData record;
  if (!DeserializeInto(bytes, record, error)) return std::nullopt;
  return record;
}

bool RigidbodyData::operator==(const RigidbodyData& other) const {
  if (index != other.index) return false;
  for (int layer = 0; layer < PARAMS_COUNT; ++layer)
    if (GetParam(layer) != other.GetParam(layer)) return false;
  return true;
}

bool RigidbodyData::Register(net::RoomClient& client) { return Register(client.types()); }

bool RigidbodyData::Register(net::CustomTypeRegistry& types) {
  auto writer = [](const std::any& object) -> std::optional<std::vector<uint8_t>> {
    // The pointer form gives null for another type instead of throwing. The object must hold the
    // record by value.
    const auto* data = std::any_cast<RigidbodyData>(&object);
    if (!data) return std::nullopt;  // the client hands over only objects of this code
    return Serialize(*data);
  };
  auto reader = [](std::span<const uint8_t> bytes) -> std::optional<std::any> {
    auto record = Deserialize(bytes);
    if (!record) return std::nullopt;
    return std::any(*record);
  };
  return types.Register(kTypeCode, writer, reader);
}

}  // namespace dd
