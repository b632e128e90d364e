#pragma once

#include <any>
#include <cstdint>
#include <vector>

namespace dd::net {

class CustomTypeRegistry;

// Collects the typed items one networked object writes into one state update.
// An object that writes nothing sends nothing.
class StreamWriter {
 public:
  explicit StreamWriter(const CustomTypeRegistry* types = nullptr) : types_(types) {}

  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  void WriteFloat(float value);
  void WriteBool(bool value);
  // False (and nothing written) when the code is unknown or the object is not its type.
  bool WriteCustom(uint8_t code, const std::any& object);

  bool empty() const { return bytes_.empty(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  const CustomTypeRegistry* types_;
  std::vector<uint8_t> bytes_;
};

}  // namespace dd::net
