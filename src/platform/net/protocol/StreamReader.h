#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <span>

namespace dd::net {

class CustomTypeRegistry;

// Reads back what a StreamWriter wrote, item by item. A read of the wrong type or
// past the end fails, and every read after a failure fails too, so a reader can
// check once at the end.
class StreamReader {
 public:
  StreamReader(std::span<const uint8_t> bytes, const CustomTypeRegistry* types = nullptr)
      : bytes_(bytes), types_(types) {}

  std::optional<int16_t> ReadInt16();
  std::optional<int32_t> ReadInt32();
  std::optional<float> ReadFloat();
  std::optional<bool> ReadBool();
  std::optional<std::any> ReadCustom(uint8_t code);

  bool AtEnd() const { return offset_ >= bytes_.size(); }
  bool failed() const { return failed_; }

 private:
  struct Item;  // one decoded msgpack value, defined where it is read
  bool next(Item& out);
  void fail() { failed_ = true; }

  std::span<const uint8_t> bytes_;
  const CustomTypeRegistry* types_;
  size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace dd::net
