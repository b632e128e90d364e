#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIOnlineMenuScreen.h"
#include "ui/UIView.h"

namespace dd {

class Image;
class Text;
class UICustomButton;

// The online menu: a button per kind of online match, the leaderboard and back, and
// the player's last online results page by page. It only shows them; the multiplayer
// flow decides what a press means and what the history holds.
class UIMultiplayerScreen : public UIOnlineMenuScreen {
 public:
  // One online result as the list shows it. `type` is the match type (0 money,
  // 1 friend, 2 bonus, 3 tournament); `when` is the date as the flow words it.
  struct HistoryEntry {
    int type = 0;
    bool won = false;
    int opponentRank = 0;
    int prize = 0;  // money won; 0 shows no prize
    std::string when;
  };

  // The last online results, newest first, a page of rows at a time.
  class UIHistoryView : public UIView {
   public:
    struct Row {
      Ref<GameObject> object;
      Ref<Text> type;
      Ref<Text> result;
      Ref<Text> rank;
      Ref<Text> prize;
      Ref<Text> when;
    };
    // The most a history keeps; older results drop off the end.
    static constexpr size_t kLimit = 20;

    Ref<Text> header;
    Ref<Text> empty;  // shown instead of rows when there is no result yet
    Ref<Text> pageLabel;
    Ref<UICustomButton> previousButton;
    Ref<UICustomButton> nextButton;
    std::vector<Row> rows;

    void Set(std::vector<HistoryEntry> entries, Engine& engine);
    // Held to the pages there are.
    void ShowPage(int page, Engine& engine);
    int page() const { return page_; }
    int pageCount() const;
    const std::vector<HistoryEntry>& entries() const { return entries_; }

   private:
    void Fill(Row& row, const HistoryEntry& entry, Engine& engine) const;
    std::vector<HistoryEntry> entries_;
    int page_ = 0;
  };

  Event<> onMoneyMatchClicked;
  Event<> onInviteClicked;
  Event<> onBonusMatchClicked;
  Event<> onTournamentClicked;
  Event<> onLeaderboardClicked;

  Ref<UICustomButton> moneyMatchButton;
  Ref<UICustomButton> inviteFriendButton;
  Ref<UICustomButton> bonusMatchButton;
  Ref<UICustomButton> tournamentButton;
  Ref<UICustomButton> leaderboardButton;
  UIHistoryView historyView;

  // Shows the first page of these results (at most the history's limit are kept).
  void SetHistory(std::vector<HistoryEntry> entries);

  void UpdateLocalization() override;

 protected:
  void Start() override;
};

}  // namespace dd
