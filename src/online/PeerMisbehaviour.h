#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

class Checker;
class Mine;
class NetworkingController;
class RoundDriver;

// A peer that breaks the rules on purpose, for the tests and for anyone checking the
// game from outside: it plays its side honestly and, on top of that, sends one kind of
// bad value once, at the first moment of the match at which the kind could fool an
// honest device. The honest device must refuse it with one log line and play on, or,
// where the rules say so (a recording the turn replay cannot replay), end the match as
// if the sender had left.
//
// It works through the connection and what every online driver shares (the match
// record, the open turn, the strike), so it fits any online driver.
class PeerMisbehaviour : public Component {
 public:
  enum class Kind {
    BadSide,          // a decision naming side 5
    PieceOutOfRange,  // a strike of a piece past the table
    WrongSidesPiece,  // a strike of one of the other side's pieces
    SecondStrike,     // the turn's strike again
    MineOutOfRange,   // a mine the table has not (above what a signed field would show)
    MineTwice,        // this device's mine explosion sent again
    RecordLength,     // a rest record one byte short of what its mask says
    RecordMask,       // a rest record with a mask bit above its layers
    NonFiniteStream,  // a stream update whose element values are not numbers
    FromNonShooter,   // a decision sent in the other side's turn
    StartTwice,       // the match started again
    BoosterKind,      // a booster of a kind that does not exist
    UnknownCommand,
    UnknownData,
    // A turn recording as the turn-replay driver sends it (the struck piece's index as
    // metadata), broken one way: cut inside a key frame, an actor past the pieces,
    // times that fall, or naming a piece of the other side.
    RecordingLength,
    RecordingActor,
    RecordingTimes,
    RecordingPiece,
  };
  // When a kind is sent: the moment it is meant to fool.
  enum class Moment { Started, OwnTurn, AfterOwnStrike, OwnMine, OpponentTurn };

  struct KindInfo {
    Kind kind;
    const char* name;  // as the command line spells it
    Moment moment;
    const char* refusal;  // what the honest device of a streamed match logs of it
  };
  static const std::vector<KindInfo>& Kinds();
  static const KindInfo& Info(Kind kind);
  static std::optional<Kind> Parse(std::string_view name);
  // Every name, for usage messages.
  static std::string Names();

  // The recording a Recording* kind sends for a shot of `struck` (the other side's
  // piece `theirs` for RecordingPiece), in the turn recorder's wire form.
  static std::vector<uint8_t> BrokenRecording(Kind kind, int32_t struck, int32_t theirs);

  ~PeerMisbehaviour() override;

  // Starts watching a match that `driver` runs on `networking` for `localSide`.
  void Init(Kind kind, NetworkingController& networking, RoundDriver& driver, int localSide);

  Kind kind() const { return kind_; }
  // How many bad messages went out (1 once sent; MineTwice: once a mine went off).
  int sent() const { return sent_; }

 protected:
  void Update() override;

 private:
  bool Due() const;
  void Send();
  void WatchMines();
  void OnMineExploded(Mine& mine, const std::vector<Checker*>& targets);
  std::vector<uint8_t> OwnRecord() const;

  bool SendNonFiniteStream();

  Kind kind_ = Kind::UnknownCommand;
  Ref<NetworkingController> networking_;
  Ref<RoundDriver> driver_;
  int localSide_ = 0;
  int struckIndex_ = -1;  // this device's struck piece, once it struck
  int sent_ = 0;
  bool watchingMines_ = false;
  Event<int, int, Vector3>::Token shotToken_ = 0;
  struct MineWatch {
    Ref<Mine> mine;
    int token = 0;
  };
  std::vector<MineWatch> mines_;
};

}  // namespace dd
