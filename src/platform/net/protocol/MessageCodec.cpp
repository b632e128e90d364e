/*
 * Turns messages into msgpack arrays of the form [type, fields...] and back. One field list per
 * record drives both directions: encoding hands the list to a visitor that packs each field,
 * decoding hands it to one that fills each field from the parsed object, and a third merely
 * counts. Decoding first parses the whole input under size limits, then uses the type number to
 * choose the body, checks the field count and converts. The first problem stops the work and comes
 * back as an error text, with no partly filled message.
 */
#include "platform/net/protocol/MessageCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include <msgpack.hpp>

namespace dd::net {

namespace {

// msgpack starts every buffer and zone at 8 KB; nearly every message is a few dozen
// bytes, and a relay decodes one and encodes one for each state it passes on. Blocks
// under a kilobyte come from the allocator's fast per-thread lists; larger messages grow.
constexpr size_t kFirstBufferBytes = 1000;

// Lists the fields of every message and nested record once, for both directions.
// The visitor receives all fields in one call so it knows their count up front.
template <class V, class M>
void Fields(V& v, M& m) {
  using T = std::remove_const_t<M>;
  using Msg = Message;
  // The argument order is the wire order and no field names are sent, so adding, removing or
  // moving a field changes the format and calls for a new kProtocolVersion. M is const when
  // encoding and mutable when decoding; stripping the const lets one branch serve both.
  if constexpr (std::is_same_v<T, Msg::Hello>)
    v(m.protocol, m.gameVersion, m.region, m.sendRate);
  else if constexpr (std::is_same_v<T, Msg::JoinRandom>)
    v(m.filter, m.maxPlayers);
  else if constexpr (std::is_same_v<T, Msg::CreateRoom>)
    v(m.name, m.maxPlayers, m.visible, m.open, m.props, m.lobbyKeys);
  else if constexpr (std::is_same_v<T, Msg::JoinRoom>)
    v(m.name);
  else if constexpr (std::is_same_v<T, Msg::LeaveRoom>)
    v();
  else if constexpr (std::is_same_v<T, Msg::SetRoomProps>)
    v(m.props);
  else if constexpr (std::is_same_v<T, Msg::SetPlayerProps>)
    v(m.props);
  else if constexpr (std::is_same_v<T, Msg::SetRoomFlags>)
    v(m.open, m.visible);
  else if constexpr (std::is_same_v<T, Msg::Call>)
    v(m.target, m.viewId, m.method, m.args);
  else if constexpr (std::is_same_v<T, Msg::ObjectRecord>)
    v(m.viewId, m.owner, m.creator, m.templateName, m.position, m.rotation, m.group, m.data);
  else if constexpr (std::is_same_v<T, Msg::Instantiate>)
    v(m.object);
  else if constexpr (std::is_same_v<T, Msg::Destroy>)
    v(m.viewId);
  else if constexpr (std::is_same_v<T, Msg::RequestOwnership>)
    v(m.viewId);
  else if constexpr (std::is_same_v<T, Msg::TransferOwnership>)
    v(m.viewId, m.actor);
  else if constexpr (std::is_same_v<T, Msg::StateItem>)
    v(m.viewId, m.bytes);
  else if constexpr (std::is_same_v<T, Msg::StateUpdate>)
    v(m.items);
  else if constexpr (std::is_same_v<T, Msg::Welcome>)
    v(m.protocol, m.region, m.maxMessageBytes);
  else if constexpr (std::is_same_v<T, Msg::Refused>)
    v(m.request, m.code, m.reason);
  else if constexpr (std::is_same_v<T, Msg::PlayerRecord>)
    v(m.actor, m.props);
  else if constexpr (std::is_same_v<T, Msg::RoomJoined>)
    v(m.name, m.created, m.actor, m.master, m.maxPlayers, m.open, m.visible, m.props, m.lobbyKeys, m.players,
      m.objects);
  else if constexpr (std::is_same_v<T, Msg::LeftRoom>)
    v();
  else if constexpr (std::is_same_v<T, Msg::PlayerEntered>)
    v(m.player);
  else if constexpr (std::is_same_v<T, Msg::PlayerLeft>)
    v(m.actor, m.vanished);
  else if constexpr (std::is_same_v<T, Msg::MasterChanged>)
    v(m.actor);
  else if constexpr (std::is_same_v<T, Msg::RoomPropsChanged>)
    v(m.props, m.open, m.visible);
  else if constexpr (std::is_same_v<T, Msg::PlayerPropsChanged>)
    v(m.actor, m.props);
  else if constexpr (std::is_same_v<T, Msg::CallRelay>)
    v(m.sender, m.viewId, m.method, m.args);
  else if constexpr (std::is_same_v<T, Msg::Instantiated>)
    v(m.object);
  else if constexpr (std::is_same_v<T, Msg::Destroyed>)
    v(m.viewId);
  else if constexpr (std::is_same_v<T, Msg::OwnerChanged>)
    v(m.viewId, m.owner);
  else if constexpr (std::is_same_v<T, Msg::StateRelay>)
    v(m.sender, m.items);
  else if constexpr (std::is_same_v<T, Msg::Admit>)
    v(m.token);
  else if constexpr (std::is_same_v<T, Msg::Redirect>)
    v(m.request, m.host, m.port, m.token);
  else if constexpr (std::is_same_v<T, Msg::SignIn>)
    v(m.installId, m.name);
  else if constexpr (std::is_same_v<T, Msg::SubmitScore>)
    v(m.token, m.board, m.score);
  else if constexpr (std::is_same_v<T, Msg::RequestTop>)
    v(m.token, m.board, m.count);
  else if constexpr (std::is_same_v<T, Msg::SignedIn>)
    v(m.token, m.name);
  else if constexpr (std::is_same_v<T, Msg::BoardRow>)
    v(m.rank, m.name, m.score);
  else if constexpr (std::is_same_v<T, Msg::ScoreAccepted>)
    v(m.board, m.score, m.best, m.rank);
  else if constexpr (std::is_same_v<T, Msg::TopScores>)
    v(m.board, m.players, m.rows, m.own);
  else
    static_assert(!sizeof(T), "message without field list");
}

// Also true for vectors, arrays and NetValue, but those never reach the record overloads: a plain
// function beats a template, and a more specialised template beats a general one.
template <class T>
constexpr bool kIsRecord = std::is_class_v<T> && !std::is_same_v<T, std::string>;

// ---------------------------------------------------------------- encoding

// msgpack-c packs integral floats as integers; the stream and the value kinds
// must keep their type, so floats are written by hand.
template <class Sink>
void PackFloat32(Sink& sink, float f) {
  // msgpack wants the marker byte and then the bits, highest byte first. Shifting gives that on
  // any host: 1.0f has the bits 0x3f800000 and becomes ca 3f 80 00 00.
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  const char buf[5] = {char(0xca), char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
  sink.write(buf, sizeof buf);
}

template <class Sink>
void PackFloat64(Sink& sink, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char buf[9] = {char(0xcb)};
  // The shift runs from 56 down to 0, so the highest byte comes first here too.
  for (int i = 0; i < 8; ++i) buf[1 + i] = char(bits >> (56 - 8 * i));
  sink.write(buf, sizeof buf);
}

// Holds the buffer as well as the packer that writes into it, because hand-written floats bypass
// the packer. The packer holds no bytes back, so both kinds of write land in field order.
class Encoder {
 public:
  Encoder(msgpack::sbuffer& buffer, msgpack::packer<msgpack::sbuffer>& p) : buffer_(buffer), p_(p) {}

  template <class... F>
  void operator()(const F&... fields) {
    // Used for nested records, which become arrays of their own without a type number. The comma
    // fold runs left to right, which keeps the listed order.
    p_.pack_array(sizeof...(fields));
    (put(fields), ...);
  }
  template <class... F>
  void message(uint8_t type, const F&... fields) {
    // The type shares one array with the fields instead of wrapping them. A Destroy of view 7 is
    // [11, 7], the bytes 92 0b 07; a LeaveRoom is just [5].
    p_.pack_array(1 + sizeof...(fields));
    p_.pack_uint8(type);
    (put(fields), ...);
  }

 private:
  void put(bool b) { b ? p_.pack_true() : p_.pack_false(); }
  // The packer picks the shortest form by value, not by C++ type, so 7 takes one byte even as a
  // uint32_t. The decoder therefore checks ranges and cannot tell the original width.
  void put(uint8_t v) { p_.pack_uint8(v); }
  void put(uint32_t v) { p_.pack_uint32(v); }
  void put(int64_t v) { p_.pack_int64(v); }
  void put(float v) { PackFloat32(buffer_, v); }
  void put(const std::string& s) {
    p_.pack_str(static_cast<uint32_t>(s.size()));
    p_.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
  }
  void put(const std::vector<uint8_t>& b) {
    p_.pack_bin(static_cast<uint32_t>(b.size()));
    p_.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<uint32_t>(b.size()));
  }
  template <class E>
  requires std::is_enum_v<E>
  void put(E e) { p_.pack_uint32(static_cast<uint32_t>(e)); }
  // The kind is not sent separately; the msgpack type alone must tell the decoder which kind to
  // rebuild. That is why Float and Double are written in different widths and Bytes never goes out
  // as a string.
  void put(const NetValue& v) {
    switch (v.kind()) {
      case NetValue::Kind::Nil:
        p_.pack_nil();
        break;
      case NetValue::Kind::Bool:
        put(*v.asBool());
        break;
      case NetValue::Kind::Int:
        p_.pack_int64(*v.asInt());
        break;
      case NetValue::Kind::Float:
        PackFloat32(buffer_, *v.asFloat());
        break;
      case NetValue::Kind::Double:
        PackFloat64(buffer_, *v.asDouble());
        break;
      case NetValue::Kind::String:
        put(*v.asString());
        break;
      case NetValue::Kind::Bytes:
        put(*v.asBytes());
        break;
      case NetValue::Kind::Custom: {
        const auto& c = *v.asCustom();
        // Extension types are signed in msgpack, so code 200 travels as -56. The decoder's cast
        // back to uint8_t restores 200.
        p_.pack_ext(c.bytes.size(), static_cast<int8_t>(c.code));
        p_.pack_ext_body(reinterpret_cast<const char*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()));
        break;
      }
    }
  }
  void put(const PropertyTable& t) {
    p_.pack_map(static_cast<uint32_t>(t.size()));
    for (const auto& [k, v] : t) {
      put(k);
      put(v);
    }
  }
  template <size_t N>
  void put(const std::array<float, N>& a) {
    p_.pack_array(N);
    for (float f : a) put(f);
  }
  // Each item goes through overload selection again, so a vector of records becomes an array of
  // arrays, while a vector of bytes takes the binary overload above.
  template <class T>
  void put(const std::vector<T>& items) {
    p_.pack_array(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) put(item);
  }
  // Goes back through the field list, which calls operator() on this same encoder; nesting needs
  // no other code.
  template <class T>
  requires kIsRecord<T>
  void put(const T& record) { Fields(*this, record); }

  msgpack::sbuffer& buffer_;
  msgpack::packer<msgpack::sbuffer>& p_;
};

// ---------------------------------------------------------------- decoding

class Decoder {
 public:
  // Reads the fields of one record from an array object; a wrong count fails.
  template <class... F>
  void operator()(F&... fields) {
    // After a failure the remaining calls do nothing, so the fields may be partly filled and are
    // of use only while ok_ holds.
    if (!ok_) return;
    // The exact count also keeps the pointer walk below inside the array.
    if (current_->type != msgpack::type::ARRAY || current_->via.array.size != sizeof...(fields))
      return fail("record has the wrong shape");
    if constexpr (sizeof...(fields) > 0) {
      // This local pointer is needed because reading a nested record overwrites current_, which is
      // not put back afterwards. Walking current_ itself would lose the place in the outer record.
      const msgpack::object* it = current_->via.array.ptr;
      ((get(*it++, fields)), ...);
    }
  }

  template <class T>
  bool record(const msgpack::object& array, T& body) {
    current_ = &array;
    Fields(*this, body);
    return ok_;
  }
  const std::string& error() const { return error_; }

 private:
  void fail(const char* why) {
    // Keeps the first reason, since later ones may only follow from it.
    if (ok_) error_ = why;
    ok_ = false;
  }

  void get(const msgpack::object& o, bool& b) {
    if (o.type != msgpack::type::BOOLEAN) return fail("expected bool");
    b = o.via.boolean;
  }
  // Negative numbers have their own msgpack type and fail on that test; max handles the rest, so
  // 256 is refused for a uint8_t and accepted for a uint32_t.
  bool unsignedValue(const msgpack::object& o, uint64_t max, uint64_t& out) {
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > max) {
      fail("expected unsigned integer in range");
      return false;
    }
    out = o.via.u64;
    return true;
  }
  void get(const msgpack::object& o, uint8_t& v) {
    uint64_t u;
    if (unsignedValue(o, 0xff, u)) v = static_cast<uint8_t>(u);
  }
  void get(const msgpack::object& o, uint32_t& v) {
    uint64_t u;
    if (unsignedValue(o, 0xffffffffu, u)) v = static_cast<uint32_t>(u);
  }
  void get(const msgpack::object& o, int64_t& v) {
    // msgpack sorts integers by sign, so a signed field has to accept both types. The upper bound
    // stops values of 2^63 and more from wrapping to negative.
    if (o.type == msgpack::type::NEGATIVE_INTEGER)
      v = o.via.i64;
    else if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= uint64_t(std::numeric_limits<int64_t>::max()))
      v = static_cast<int64_t>(o.via.u64);
    else
      fail("expected signed integer in range");
  }
  template <class E>
  requires std::is_enum_v<E>
  void get(const msgpack::object& o, E& e) {
    // Checks only the range of the underlying type, not whether an enumerator exists: a CallTarget
    // of 7 decodes as 7. Code that switches on a decoded enum must expect unnamed values.
    uint64_t u;
    if (unsignedValue(o, std::numeric_limits<std::underlying_type_t<E>>::max(), u)) e = static_cast<E>(u);
  }
  void get(const msgpack::object& o, float& f) {
    // Either width is accepted, since msgpack keeps both in f64. Integers are refused, which works
    // because the encoder never lets a whole-number float go out as one.
    if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64)
      f = static_cast<float>(o.via.f64);
    else
      fail("expected float");
  }
  void get(const msgpack::object& o, std::string& s) {
    if (o.type != msgpack::type::STR) return fail("expected string");
    s.assign(o.via.str.ptr, o.via.str.size);
  }
  void get(const msgpack::object& o, std::vector<uint8_t>& b) {
    if (o.type != msgpack::type::BIN) return fail("expected bytes");
    const auto* p = reinterpret_cast<const uint8_t*>(o.via.bin.ptr);
    b.assign(p, p + o.via.bin.size);
  }
  void get(const msgpack::object& o, NetValue& v) {
    switch (o.type) {
      case msgpack::type::NIL:
        v = NetValue();
        break;
      case msgpack::type::BOOLEAN:
        v = NetValue(o.via.boolean);
        break;
      case msgpack::type::POSITIVE_INTEGER:
        // NetValue holds signed integers, so a larger unsigned one is refused rather than turned
        // negative.
        if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return fail("integer out of range");
        v = NetValue(static_cast<int64_t>(o.via.u64));
        break;
      case msgpack::type::NEGATIVE_INTEGER:
        v = NetValue(int64_t{o.via.i64});
        break;
      case msgpack::type::FLOAT32:
        v = NetValue(static_cast<float>(o.via.f64));
        break;
      case msgpack::type::FLOAT64:
        v = NetValue(o.via.f64);
        break;
      case msgpack::type::STR:
        v = NetValue(std::string(o.via.str.ptr, o.via.str.size));
        break;
      case msgpack::type::BIN: {
        NetValue::Bytes b;
        get(o, b);
        v = NetValue(std::move(b));
        break;
      }
      case msgpack::type::EXT: {
        const auto* p = reinterpret_cast<const uint8_t*>(o.via.ext.data());
        // data() points past the type byte that msgpack stores in front of the body, and size does
        // not count that byte.
        v = NetValue(NetValue::Custom{static_cast<uint8_t>(o.via.ext.type()), NetValue::Bytes(p, p + o.via.ext.size)});
        break;
      }
      // Arrays and maps end up here, so a NetValue cannot contain other values.
      default:
        fail("unsupported value type");
    }
  }
  void get(const msgpack::object& o, PropertyTable& t) {
    if (o.type != msgpack::type::MAP) return fail("expected map");
    t.clear();
    for (uint32_t i = 0; i < o.via.map.size && ok_; ++i) {
      std::string key;
      get(o.via.map.ptr[i].key, key);
      NetValue value;
      get(o.via.map.ptr[i].val, value);
      // msgpack itself allows repeated keys. Without this test emplace would quietly keep the
      // first value and drop the second.
      if (ok_ && !t.emplace(std::move(key), std::move(value)).second) fail("duplicate key");
    }
  }
  template <size_t N>
  void get(const msgpack::object& o, std::array<float, N>& a) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size != N) return fail("expected vector");
    for (size_t i = 0; i < N; ++i) get(o.via.array.ptr[i], a[i]);
  }
  template <class T>
  void get(const msgpack::object& o, std::vector<T>& items) {
    if (o.type != msgpack::type::ARRAY) return fail("expected array");
    items.clear();
    // The items are default-made first and then filled in place. The loop ends at the first
    // failure, leaving the rest at their defaults.
    items.resize(o.via.array.size);  // bounded by the unpack limit
    for (uint32_t i = 0; i < o.via.array.size && ok_; ++i) get(o.via.array.ptr[i], items[i]);
  }
  template <class T>
  requires kIsRecord<T>
  void get(const msgpack::object& o, T& record) {
    // The field list passes only the fields, so current_ is how operator() learns which array to
    // read them from.
    current_ = &o;
    Fields(*this, record);
  }

  const msgpack::object* current_ = nullptr;
  bool ok_ = true;
  std::string error_;
};

// Runs over the field list without reading a value, so the expected count always follows the list.
// Refused has three fields, so its message array must have four elements.
struct FieldCounter {
  size_t n = 0;
  template <class... F>
  void operator()(F&...) {
    n = sizeof...(F);
  }
};

// The visitor above expects a record array of exactly the field count; the message
// array is [type, fields...], so check it here and let the decoder skip the type.
template <class T>
bool DecodeBody(const msgpack::object& array, Message& out, std::string& error) {
  // Filled on the side and moved into out at the very end, so a failed decode leaves out as it
  // was.
  T body;
  FieldCounter counter;
  Fields(counter, body);
  if (array.via.array.size != counter.n + 1) {
    error = "message has the wrong number of fields";
    return false;
  }
  // Re-present the fields as a record without the type element.
  msgpack::object fields;
  fields.type = msgpack::type::ARRAY;
  fields.via.array.size = static_cast<uint32_t>(counter.n);
  // Borrows the parsed elements instead of copying them, so this view must not outlive the zone.
  // For a message without fields the pointer is one past the end, but the size is 0 and it is
  // never read.
  fields.via.array.ptr = array.via.array.ptr + 1;
  Decoder decoder;
  if (!decoder.record(fields, body)) {
    error = decoder.error();
    return false;
  }
  out.body = std::move(body);
  return true;
}

// Turns the run-time index into a compile-time type by trying each alternative in turn. The else
// branch ends the recursion once the alternatives run out.
template <size_t I = 0>
bool DecodeByIndex(size_t index, const msgpack::object& array, Message& out, std::string& error) {
  if constexpr (I < std::variant_size_v<Message::Body>) {
    if (index == I) return DecodeBody<std::variant_alternative_t<I, Message::Body>>(array, out, error);
    return DecodeByIndex<I + 1>(index, array, out, error);
  } else {
    error = "unknown message type";
    return false;
  }
}

}  // namespace

MessageCodec::Limits MessageCodec::ForServerLimit(uint32_t serverLimit) {
  // A relay is the sender's message plus a few bytes of stamp, so leave headroom
  // over the server's own limit; until the server has said it, stay small.
  constexpr size_t kBeforeWelcome = 64 * 1024;
  constexpr size_t kCeiling = 128u << 20;
  Limits limits;
  // A limit of 0 means it is not known yet. A server limit of 65536 gives 65536 * 2 + 4096 =
  // 135168 bytes; widening to size_t before doubling keeps large limits from wrapping where size_t
  // has 64 bits, and the ceiling then caps the result.
  const size_t bytes = serverLimit == 0 ? kBeforeWelcome : std::min(kCeiling, size_t{serverLimit} * 2 + 4096);
  limits.maxBytes = bytes;
  // No string or byte block can be longer than the message around it, so both share its bound. The
  // array, map, extension and depth limits keep their defaults.
  limits.maxBin = static_cast<uint32_t>(bytes);
  limits.maxString = static_cast<uint32_t>(bytes);
  return limits;
}

std::vector<uint8_t> MessageCodec::Encode(const Message& message) {
  msgpack::sbuffer buffer(kFirstBufferBytes);
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  Encoder encoder(buffer, packer);
  std::visit(
      [&](const auto& body) {
        // The outermost record goes through this lambda so that its type number is put in front;
        // records nested inside it reach the encoder's own operator() and get none.
        auto asMessage = [&](const auto&... fields) {
          encoder.message(static_cast<uint8_t>(message.type()), fields...);
        };
        Fields(asMessage, body);
      },
      message.body);
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  return std::vector<uint8_t>(p, p + buffer.size());
}

MessageCodec::Decoded MessageCodec::Decode(std::span<const uint8_t> bytes, const Limits& limits) {
  Decoded result;
  if (bytes.empty()) {
    result.error = "empty message";
    return result;
  }
  // Tested before parsing, so an oversized message costs no parsing work or memory.
  if (bytes.size() > limits.maxBytes) {
    result.error = "message too large";
    return result;
  }
  // Everything decoded is copied out before the zone goes, so it lives on this frame.
  msgpack::zone zone(kFirstBufferBytes);
  msgpack::object root;
  size_t offset = 0;
  // unpack reports truncated input and exceeded limits by throwing; the catch turns that into an
  // error text like the other failures.
  try {
    const msgpack::unpack_limit unpackLimit(limits.maxArray, limits.maxMap, limits.maxString, limits.maxBin,
                                            limits.maxExt, limits.maxDepth);
    root = msgpack::unpack(zone, reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, nullptr, nullptr,
                           unpackLimit);
  } catch (const std::exception& e) {
    result.error = std::string("malformed msgpack: ") + e.what();
    return result;
  }
  // unpack reads a single value and leaves offset just behind it, so one datagram body cannot
  // carry a second value unnoticed.
  if (offset != bytes.size()) {
    result.error = "trailing bytes after message";
    return result;
  }
  // The order of these tests matters: the array type makes the size readable, and a size above 0
  // makes the first element readable.
  if (root.type != msgpack::type::ARRAY || root.via.array.size == 0 ||
      root.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
    result.error = "not a message";
    return result;
  }
  const auto index = Message::IndexOf(root.via.array.ptr[0].via.u64);
  if (!index) {
    result.error = "unknown message type";
    return result;
  }
  Message message;
  // The message is set only on success; otherwise the result carries just the error text that the
  // decoder left.
  if (DecodeByIndex(*index, root, message, result.error)) result.message = std::move(message);
  return result;
}

}  // namespace dd::net
