#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace dd::net {

// A value that travels in calls and properties: small enough to check fully on
// arrival, rich enough for the game's ints, floats, texts, byte blobs and custom types.
class NetValue {
 public:
  enum class Kind : uint8_t { Nil, Bool, Int, Float, Double, String, Bytes, Custom };
  using Bytes = std::vector<uint8_t>;
  struct Custom {
    uint8_t code = 0;
    Bytes bytes;
    bool operator==(const Custom&) const = default;
  };

  NetValue() = default;
  NetValue(bool b) : value_(b) {}
  NetValue(int v) : value_(int64_t{v}) {}
  NetValue(int64_t v) : value_(v) {}
  NetValue(float v) : value_(v) {}
  NetValue(double v) : value_(v) {}
  NetValue(const char* s) : value_(std::string(s)) {}
  NetValue(std::string s) : value_(std::move(s)) {}
  NetValue(Bytes b) : value_(std::move(b)) {}
  NetValue(Custom c) : value_(std::move(c)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNil() const { return kind() == Kind::Nil; }

  // Accessors return nullptr when the value holds another kind.
  const bool* asBool() const { return std::get_if<bool>(&value_); }
  const int64_t* asInt() const { return std::get_if<int64_t>(&value_); }
  const float* asFloat() const { return std::get_if<float>(&value_); }
  const double* asDouble() const { return std::get_if<double>(&value_); }
  const std::string* asString() const { return std::get_if<std::string>(&value_); }
  const Bytes* asBytes() const { return std::get_if<Bytes>(&value_); }
  const Custom* asCustom() const { return std::get_if<Custom>(&value_); }

  bool operator==(const NetValue&) const = default;

 private:
  // Order matches Kind.
  std::variant<std::monostate, bool, int64_t, float, double, std::string, Bytes, Custom> value_;
};

// Room and player properties. A Nil value in an update removes the key.
using PropertyTable = std::map<std::string, NetValue>;

// Applies an update to a table: Nil removes, anything else replaces.
void MergeProperties(PropertyTable& table, const PropertyTable& update);

}  // namespace dd::net
