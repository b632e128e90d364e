#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class Booster;
class Checker;

// Runs the booster button and its timing during the opponent's turn: a press before
// the strike arms the booster for it, a press while the struck checker moves kicks it
// at once. In a networked match the press is announced to the peer, whose device
// simulates the struck checker and applies the kick; the pressing device only shows
// the effect.
//
// Each turn allows one use, of a valid kind, against a checker still in motion. When
// the connection drops or the match is quit the controller switches itself off for the
// rest of the match rather than carrying on alone: a kick only one table saw would set
// the two tables apart.
class BoosterController : public Component {
 public:
  // The command number of the announcement on the network.
  static constexpr int32_t BOOSTER = 6;

  // What the controller uses of the in-match screen; every part is optional.
  struct Screen {
    std::function<void(bool animated)> showButton;
    std::function<void()> hideButton;
    std::function<void(bool enabled)> enableButton;
    // Installs the button's click handler (none removes it).
    std::function<void(std::function<void()>)> setClickHandler;
  };

  // What the controller uses of the match's connection. The events belong to `owner`
  // and are left alone once it is gone.
  struct Network {
    Ref<Component> owner;
    Event<int32_t, int32_t, uint32_t>* onCommandReceived = nullptr;
    Event<>* onDisconnected = nullptr;
    Event<>* onQuitted = nullptr;
    std::function<void(int32_t command, int32_t value)> sendToOthers;
    // Whether the server's sender stamp names the other player of the room.
    std::function<bool(uint32_t sender)> fromOpponent;
  };

  using Callback = std::function<void(int kind)>;

  Screen gameScreen;
  std::vector<Ref<Booster>> boosters;  // by kind
  Callback callback;
  // The player still has boosters of kind 0.
  bool available = false;

  ~BoosterController() override;

  // A local match.
  void Init(bool available, Callback callback);
  // A networked match.
  void Init(bool available, Network networking, Callback callback);
  // At the start of every turn: true when the turn is the opponent's.
  void SetActive(bool value);
  // The side in turn has struck `checker`.
  void Check(Checker& checker);
  // The local press; false when it was refused (no stock, not the opponent's turn,
  // already used this turn, an unknown kind, or the struck checker no longer moving).
  bool Apply(int kind = 0);
  // The button's press: announced first in a networked match, the local press otherwise.
  bool Press();
  // The turn's outcome is decided: announcements for it are refused from now on.
  void CloseTurn();
  // A round or the match is complete.
  void Release();
  // The peer's announcement, with the server's stamp of its sender.
  void OnCommandReceived(int32_t command, int32_t value, uint32_t sender);
  void OnDisconnected();
  void OnQuitted();

  // Takes one booster of `kind` off a stock; false, and the stock left at 0, when there
  // was none. For the modes' callbacks.
  static bool TakeFromStock(int32_t& count);

  bool active() const { return active_; }
  bool networked() const { return networking_.owner.get() != nullptr; }
  Checker* target() const { return target_.get(); }
  Booster* activeBooster() const { return activeBooster_.get(); }
  bool buttonShown() const { return buttonShown_; }
  bool usedThisTurn() const { return used_; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  enum class Turn { None, Own, Opponent };

  void Start(bool available, Callback callback);
  Booster* Kind(int kind) const;
  // The struck checker is in play and has not come to rest since the strike.
  bool TargetInMotion() const;
  void ShowButton();
  void HideButton();
  void Unsubscribe();
  void GoOffline(const char* why);

  Turn turn_ = Turn::None;
  bool active_ = false;
  bool used_ = false;     // pressed, or an announcement taken, this turn
  bool decided_ = false;  // the mode closed this turn
  bool struck_ = false;   // the side in turn struck this turn
  bool offline_ = false;  // the connection was lost or the match quit
  bool buttonShown_ = false;
  bool targetSeenMoving_ = false;
  bool targetStopped_ = false;
  Ref<Checker> target_;
  Ref<Booster> activeBooster_;
  Network networking_;
  Event<int32_t, int32_t, uint32_t>::Token commandToken_ = 0;
  Event<>::Token disconnectToken_ = 0;
  Event<>::Token quitToken_ = 0;
};

}  // namespace dd
