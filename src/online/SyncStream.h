#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/SyncElement.h"
#include "table/RigidbodyData.h"

namespace dd::net {
class StreamReader;
class StreamWriter;
}  // namespace dd::net

namespace dd {

class Checker;
class Log;

// What a streamed match sends while pieces move: the value of each moving table
// element and a record of each piece that moved since its last one. The device in turn
// writes; the other reads, and an update is read and checked whole before any of it
// is applied, so a bad one from the peer changes nothing.
//
// One update: a 16-bit count (moving elements in the low byte, records in the high
// byte), the elements' values as floats, then the records. Nothing at all when there
// is neither a moving element nor a moved piece.
class SyncStream {
 public:
  // Sync indices are one byte on the wire.
  static constexpr size_t kMaxElements = 255;

  std::vector<SyncElement> elements;            // by sync index
  std::vector<float> syncPlaygroundList;        // one value per moving table element
  std::vector<RigidbodyData> syncElementsList;  // scratch of one update, reused

  explicit SyncStream(const Log& log) : log_(log) {}

  // A round is laid out with its pieces in sync-index order and its moving elements'
  // first values; updates are read only between this and Clear.
  void LayOut(const std::vector<Checker*>& pieces, std::vector<float> playgroundValues);
  void Clear();
  bool laidOut() const { return laidOut_; }

  void OnSynchronizerWriting(net::StreamWriter& stream);
  // False, with one log line saying why, when the update is refused (silently while no
  // round is laid out); then nothing of it has been applied.
  bool OnSynchronizerReading(net::StreamReader& stream);

 private:
  bool Refuse(const std::string& why) const;

  const Log& log_;
  bool laidOut_ = false;
  std::vector<float> readValues_;  // scratch of one read update
};

}  // namespace dd
