/*
 * Decodes one msgpack value per call from the byte span, moving offset_ past it. Each typed read
 * goes through next(), then checks the value's type and, for integers, its range. Any mismatch
 * sets failed_, which next() tests first, so one bad item ends the stream. Calls must follow the
 * order in which the items were written.
 */
#include "platform/net/protocol/StreamReader.h"

#include <limits>
#include <vector>

#include <msgpack.hpp>

#include "platform/net/protocol/CustomTypeRegistry.h"

namespace dd::net {

struct StreamReader::Item {
  msgpack::object_handle handle;  // keeps the object's memory alive while it is read
  const msgpack::object& get() const { return handle.get(); }
};

bool StreamReader::next(Item& out) {
  if (failed_ || AtEnd()) {
    fail();
    return false;
  }
  // Stream items are scalars or ext bodies: no containers at all.
  const msgpack::unpack_limit limit(0, 0, 0, 0, 64 * 1024, 1);
  try {
    out.handle =
        msgpack::unpack(reinterpret_cast<const char*>(bytes_.data()), bytes_.size(), offset_, nullptr, nullptr, limit);
  } catch (const std::exception&) {
    fail();
    return false;
  }
  return true;
}

namespace {
std::optional<int64_t> AsInteger(const msgpack::object& o) {
  // Values above the int64 maximum match neither branch and come back empty, as do floats.
  if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= uint64_t(std::numeric_limits<int64_t>::max()))
    return static_cast<int64_t>(o.via.u64);
  if (o.type == msgpack::type::NEGATIVE_INTEGER) return o.via.i64;
  return std::nullopt;
}

template <class T>
std::optional<T> InRange(std::optional<int64_t> v) {
  // Checked before narrowing: 40000 read as int16 is refused, where the cast alone would give
  // -25536.
  if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*v);
}
}  // namespace

std::optional<int16_t> StreamReader::ReadInt16() {
  Item item;
  if (!next(item)) return std::nullopt;
  auto v = InRange<int16_t>(AsInteger(item.get()));
  if (!v) fail();
  return v;
}

std::optional<int32_t> StreamReader::ReadInt32() {
  Item item;
  if (!next(item)) return std::nullopt;
  auto v = InRange<int32_t>(AsInteger(item.get()));
  if (!v) fail();
  return v;
}

std::optional<float> StreamReader::ReadFloat() {
  Item item;
  if (!next(item)) return std::nullopt;
  const auto& o = item.get();
  if (o.type != msgpack::type::FLOAT32 && o.type != msgpack::type::FLOAT64) {
    fail();
    return std::nullopt;
  }
  // msgpack-c widens a FLOAT32 into f64 too, so both types are read from there.
  return static_cast<float>(o.via.f64);
}

std::optional<bool> StreamReader::ReadBool() {
  Item item;
  if (!next(item)) return std::nullopt;
  if (item.get().type != msgpack::type::BOOLEAN) {
    fail();
    return std::nullopt;
  }
  return item.get().via.boolean;
}

std::optional<std::any> StreamReader::ReadCustom(uint8_t code) {
  Item item;
  if (!next(item)) return std::nullopt;
  const auto& o = item.get();
  // Ext types are signed in msgpack: code 200 arrives as -56, and the cast brings it back to 200.
  if (!types_ || o.type != msgpack::type::EXT || static_cast<uint8_t>(o.via.ext.type()) != code) {
    fail();
    return std::nullopt;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(o.via.ext.data());
  // The span borrows from bytes that item keeps alive, so it is valid only during this call.
  auto object = types_->Read(code, std::span<const uint8_t>(p, o.via.ext.size));
  if (!object) fail();
  return object;
}

}  // namespace dd::net
