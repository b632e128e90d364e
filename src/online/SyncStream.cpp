/*
 * Packs what changed in a round into one update and, on the other side, checks such an update
 * before applying it. LayOut has to come first on both devices with matching pieces in the same
 * order, because a record names its piece only by its position in that list. Both directions use
 * syncElementsList as scratch, so its content lasts only until the next update or Clear.
 */
#include "online/SyncStream.h"

#include <any>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/net/protocol/StreamReader.h"
#include "platform/net/protocol/StreamWriter.h"

namespace dd {

void SyncStream::LayOut(const std::vector<Checker*>& pieces, std::vector<float> playgroundValues) {
  Clear();
  for (Checker* c : pieces) {
    if (!c) continue;
    // Checked before adding, so the highest index given out is 254 and the count still fits its
    // byte in the header. Null pieces are skipped above and use up no index.
    if (elements.size() == kMaxElements) {
      log_.Warning("SyncStream: more than " + std::to_string(kMaxElements) + " pieces; the rest are not streamed");
      break;
    }
    elements.emplace_back(static_cast<uint8_t>(elements.size()), *c);
  }
  syncPlaygroundList = std::move(playgroundValues);
  if (syncPlaygroundList.size() > kMaxElements) syncPlaygroundList.resize(kMaxElements);
  laidOut_ = true;
}

void SyncStream::Clear() {
  elements.clear();
  syncPlaygroundList.clear();
  syncElementsList.clear();
  laidOut_ = false;
}

void SyncStream::OnSynchronizerWriting(net::StreamWriter& stream) {
  // IsUpdated refills an element's record as it answers, so each element is asked just once per
  // update; a second call would find no movement and lose the record.
  syncElementsList.clear();
  for (SyncElement& e : elements)
    if (e.IsUpdated()) syncElementsList.push_back(e.data());
  const size_t f = syncPlaygroundList.size(), r = syncElementsList.size();
  if (f == 0 && r == 0) return;
  // Two moving elements and three records give 2 | (3 << 8) = 770.
  stream.WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(f | (r << 8))));
  for (float v : syncPlaygroundList) stream.WriteFloat(v);
  for (const RigidbodyData& d : syncElementsList) stream.WriteCustom(RigidbodyData::kTypeCode, std::any(d));
}

bool SyncStream::OnSynchronizerReading(net::StreamReader& stream) {
  // Between rounds late updates of the last one still arrive: dropped without a word.
  if (!laidOut_) return false;
  const auto header = stream.ReadInt16();
  if (!header) return Refuse("no count");
  // Back to unsigned before shifting: 128 or more records set the sign bit, and a negative value
  // would not give the count back.
  const auto counts = static_cast<uint16_t>(*header);
  const size_t f = counts & 0xffu, r = counts >> 8;
  if (f != syncPlaygroundList.size())
    return Refuse(std::to_string(f) + " moving elements where the table has " +
                  std::to_string(syncPlaygroundList.size()));
  if (r > elements.size())
    return Refuse(std::to_string(r) + " records where the table has " + std::to_string(elements.size()) + " pieces");
  if (f == 0 && r == 0) return Refuse("an empty update");
  readValues_.clear();
  for (size_t i = 0; i < f; ++i) {
    const auto v = stream.ReadFloat();
    if (!v) return Refuse("moving element " + std::to_string(i) + " is not a float");
    if (!std::isfinite(*v)) return Refuse("moving element " + std::to_string(i) + " is not finite");
    readValues_.push_back(*v);
  }
  // Only scratch is written up to the last check, so a refusal further down leaves the pieces and
  // the moving elements' values as they were.
  syncElementsList.clear();
  std::vector<bool> seen(elements.size(), false);
  for (size_t i = 0; i < r; ++i) {
    const auto item = stream.ReadCustom(RigidbodyData::kTypeCode);
    const auto* record = item ? std::any_cast<RigidbodyData>(&*item) : nullptr;
    if (!record) return Refuse("record " + std::to_string(i) + " does not decode");
    if (record->index >= elements.size())
      return Refuse("record " + std::to_string(i) + " names piece " + std::to_string(record->index) + " of " +
                    std::to_string(elements.size()));
    // The writer sends at most one record per piece, so a repeated index marks a malformed update.
    if (seen[record->index]) return Refuse("piece " + std::to_string(record->index) + " twice");
    seen[record->index] = true;
    syncElementsList.push_back(*record);
  }
  if (stream.failed()) return Refuse("the update does not decode");
  if (!stream.AtEnd()) return Refuse("items after the last record");
  // Checked whole: now it is applied.
  syncPlaygroundList = readValues_;
  for (const RigidbodyData& d : syncElementsList) elements[d.index].Sync(d);
  return true;
}

bool SyncStream::Refuse(const std::string& why) const {
  log_.Warning("SyncStream: dropped a stream update: " + why);
  return false;
}

}  // namespace dd
