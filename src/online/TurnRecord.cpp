/*
 * Turns a recorded shot and the table it began from into bytes and back. Begin copies the
 * references of a player's actors and leaves the recording empty for the caller to fill in.
 * Serialize writes the fields in a fixed order and Parse reads them in that same order, testing
 * sizes before it reads, so a change to one needs the matching change in the other.
 */
#include "online/TurnRecord.h"

#include <cstring>
#include <limits>

#include "table/Checker.h"

namespace dd {

namespace {

constexpr char kMagic[4] = {'D', 'D', 'T', 'R'};
// Magic, version, level, struck piece and piece count: 13 bytes, the least Parse accepts before it
// reads a field.
constexpr size_t kHeaderBytes = 4 + 1 + 4 + 2 + 2;
// Seven 32-bit pose values and the flag byte: 29 bytes.
constexpr size_t kPieceBytes = 7 * 4 + 1;

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Moves `at` past what it reads and does not test for the end of `in`, so the caller must have
// checked the size.
uint64_t Get(std::span<const uint8_t> in, size_t& at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | in[at++];
  return v;
}

}  // namespace

TurnRecord TurnRecord::Begin(int32_t level, const TurnPlayer& player, const std::vector<Checker*>& checkers) {
  TurnRecord r;
  r.level = level;
  r.actorIndex = player.actorIndex;
  const auto& actors = player.actors();
  for (size_t i = 0; i < actors.size(); ++i) {
    // A null or absent checker still takes its slot, marked out of play, so that piece i stays
    // actor i.
    const Checker* c = i < checkers.size() ? checkers[i] : nullptr;
    r.pieces.push_back({actors[i].reference, c && c->inGame()});
  }
  return r;
}

std::optional<std::vector<uint8_t>> TurnRecord::Serialize(std::string* error) const {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (pieces.size() > kMaxPieces) return fail(std::to_string(pieces.size()) + " pieces, more than a turn can have");
  if (actorIndex < 0 || actorIndex > std::numeric_limits<uint16_t>::max()) return fail("no such struck piece");
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  Put(out, static_cast<uint32_t>(level), 4);
  Put(out, static_cast<uint16_t>(actorIndex), 2);
  Put(out, pieces.size(), 2);
  for (const Piece& p : pieces) {
    for (int64_t v : p.pose) {
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return fail("a pose beyond 32 bits of thousandths");
      // Negative values keep their two's complement bits: -1500 is written as FF FA 24 after a
      // first FF.
      Put(out, static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
    }
    out.push_back(p.inGame ? 1 : 0);
  }
  Put(out, recording.size(), 4);
  out.insert(out.end(), recording.begin(), recording.end());
  return out;
}

std::optional<TurnRecord> TurnRecord::Parse(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<TurnRecord> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a turn record");
  size_t at = sizeof kMagic;
  const uint8_t version = bytes[at++];
  if (version != kVersion) return fail("turn record version " + std::to_string(version) + " is not known");
  TurnRecord r;
  r.level = static_cast<int32_t>(static_cast<uint32_t>(Get(bytes, at, 4)));
  r.actorIndex = static_cast<int32_t>(Get(bytes, at, 2));
  const auto count = static_cast<size_t>(Get(bytes, at, 2));
  if (count > kMaxPieces) return fail(std::to_string(count) + " pieces, more than a turn can have");
  // This refuses a record with no pieces too, since index 0 is already out of range.
  if (static_cast<size_t>(r.actorIndex) >= count)
    return fail("struck piece " + std::to_string(r.actorIndex) + " of " + std::to_string(count));
  // Two pieces need 2 * 29 + 4 = 62 more bytes. The 4 cover the length field, so the reads up to
  // and including it stay in bounds.
  if (bytes.size() - at < count * kPieceBytes + 4) return fail("the record ends inside its pieces");
  for (size_t i = 0; i < count; ++i) {
    Piece p;
    // Narrowing to 32 bits before widening restores the sign; without it -1 would come back as
    // 4294967295.
    for (int64_t& v : p.pose) v = static_cast<int32_t>(static_cast<uint32_t>(Get(bytes, at, 4)));
    const uint8_t flags = bytes[at++];
    if (flags > 1) return fail("piece " + std::to_string(i) + " has unknown flags");
    p.inGame = flags == 1;
    r.pieces.push_back(p);
  }
  const auto length = static_cast<size_t>(Get(bytes, at, 4));
  // Equality catches both a cut-off recording and bytes left over after it.
  if (bytes.size() - at != length)
    return fail("the recording is " + std::to_string(bytes.size() - at) + " bytes where the record says " +
                std::to_string(length));
  r.recording.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  std::string why;
  // The decoded frames are dropped; the call only proves that the recording fits `count` pieces.
  if (!TurnPlayer::Decode(r.recording, count, &why)) return fail("the recording: " + why);
  return r;
}

void TurnRecord::PlaceStart(const std::vector<Checker*>& checkers) const {
  for (size_t i = 0; i < pieces.size() && i < checkers.size(); ++i) {
    if (!checkers[i]) continue;
    // A temporary actor lends its conversion from thousandths to a position and rotation.
    TurnPlayer::Actor a;
    a.reference = pieces[i].pose;
    checkers[i]->Place(a.position(), a.rotation());
  }
}

}  // namespace dd
