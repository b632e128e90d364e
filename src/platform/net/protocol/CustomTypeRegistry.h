#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace dd::net {

// Types the game teaches a client to carry by a one-byte code (for example a
// body's motion record). Each client has its own registry.
class CustomTypeRegistry {
 public:
  // Writer: object -> bytes, or nothing when the object is not of this type.
  using Writer = std::function<std::optional<std::vector<uint8_t>>(const std::any&)>;
  // Reader: bytes -> object, or nothing for a malformed body.
  using Reader = std::function<std::optional<std::any>(std::span<const uint8_t>)>;

  // Registering a code again is harmless: the first registration stays and this
  // returns false, so a game can register on every connect.
  bool Register(uint8_t code, Writer writer, Reader reader);
  bool Has(uint8_t code) const { return types_.count(code) != 0; }

  std::optional<std::vector<uint8_t>> Write(uint8_t code, const std::any& object) const;
  std::optional<std::any> Read(uint8_t code, std::span<const uint8_t> bytes) const;

 private:
  struct Entry {
    Writer writer;
    Reader reader;
  };
  std::map<uint8_t, Entry> types_;
};

}  // namespace dd::net
