#pragma once
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/math/Vector3.h"

namespace dd {

// One machine-readable event a line: {"event":NAME,"frame":N,...}, fields in the order
// they are added. Every headless story (bot matches, the fake and the streamed online
// match) writes through this, so a line reads the same whoever wrote it.
class JsonLine {
 public:
  JsonLine(const char* event, int64_t frame);

  JsonLine& Int(const char* key, int64_t v);
  JsonLine& Bool(const char* key, bool v);
  // A JSON string: quotes, backslashes and control characters escaped.
  JsonLine& Text(const char* key, const std::string& v);
  JsonLine& Vec(const char* key, Vector3 v);
  JsonLine& Pair(const char* key, int a, int b);
  // A 64-bit value as 16 hex digits in a string (JSON numbers lose its low bits).
  JsonLine& Hex(const char* key, uint64_t v);
  void WriteTo(std::ostream& out) const;

  // Five significant digits, or null where JSON has no number.
  static std::string Number(double v);
  static std::string Quoted(const std::string& text);

 private:
  std::ostringstream text_;
};

// FNV-1a over 64-bit integers: the same values give the same hash on any machine.
class Fnv1a64 {
 public:
  void Add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace dd
