/*
 * Appends each item to bytes_ as a self-describing msgpack value, with no count or separator, so a
 * reader must ask for the items in the same order. Integers, bools and custom bodies go through
 * msgpack's packer; floats are laid out by hand.
 */
#include "platform/net/protocol/StreamWriter.h"

#include <cstring>
#include <iterator>

#include <msgpack.hpp>

#include "platform/net/protocol/CustomTypeRegistry.h"

namespace dd::net {

namespace {
struct VectorSink {
  std::vector<uint8_t>& out;
  void write(const char* data, size_t size) {
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
  }
};
}  // namespace

// The packer picks the shortest form, so 5 takes one byte and 300 takes three.
void StreamWriter::WriteInt16(int16_t value) {
  VectorSink sink{bytes_};
  msgpack::packer<VectorSink>(sink).pack_int16(value);
}

void StreamWriter::WriteInt32(int32_t value) {
  VectorSink sink{bytes_};
  msgpack::packer<VectorSink>(sink).pack_int32(value);
}

void StreamWriter::WriteFloat(float value) {
  // Written by hand: msgpack-c would pack an integral float as an integer.
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Big-endian after the float32 tag: 1.0f has the bits 0x3f800000 and gives ca 3f 80 00 00.
  const uint8_t buf[5] = {0xca, uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
  bytes_.insert(bytes_.end(), std::begin(buf), std::end(buf));
}

void StreamWriter::WriteBool(bool value) {
  VectorSink sink{bytes_};
  msgpack::packer<VectorSink> packer(sink);
  value ? packer.pack_true() : packer.pack_false();
}

bool StreamWriter::WriteCustom(uint8_t code, const std::any& object) {
  if (!types_) return false;
  const auto body = types_->Write(code, object);
  // The body is built before the header is packed, so a refusal leaves bytes_ untouched.
  if (!body) return false;
  VectorSink sink{bytes_};
  msgpack::packer<VectorSink> packer(sink);
  packer.pack_ext(body->size(), static_cast<int8_t>(code));
  packer.pack_ext_body(reinterpret_cast<const char*>(body->data()), static_cast<uint32_t>(body->size()));
  return true;
}

}  // namespace dd::net
