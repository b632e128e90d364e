/*
 * Shows the online menu and a paged list of match results. SetHistory hands the entries to the
 * history view, which cuts them to its limit and draws the first page. The pager buttons and
 * UpdateLocalization go through ShowPage as well, so clamping the page and filling the rows happen
 * in one place. Clicks on the match and leaderboard buttons are passed on as events.
 */
#include "ui/UIMultiplayerScreen.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progression/DataFormat.h"
#include "ui/UIButtonLink.h"
#include "ui/UICustomButton.h"

namespace dd {

namespace {

// Maps 0 to 3 to the history tags: 2 gives HistoryBonus, while -1 or 4 gives Multiplayer.
const char* TypeTag(int type) {
  static constexpr const char* kTags[] = {"HistoryMoney", "HistoryFriend", "HistoryBonus", "HistoryTournament"};
  // A type this build does not know (a newer game's data) reads as plain online play.
  return type >= 0 && type < 4 ? kTags[type] : "Multiplayer";
}

void SetText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->SetText(value);
}

}  // namespace

// ---- history --------------------------------------------------------------------------

int UIMultiplayerScreen::UIHistoryView::pageCount() const {
  // At least 1 even with nothing to show, which keeps the clamp range in ShowPage valid; it also
  // avoids a division by zero rows.
  if (rows.empty() || entries_.empty()) return 1;
  // Rounds up: 9 entries on 4 rows give (9 + 3) / 4 = 3 pages.
  return int((entries_.size() + rows.size() - 1) / rows.size());
}

void UIMultiplayerScreen::UIHistoryView::Set(std::vector<HistoryEntry> entries, Engine& engine) {
  // Cuts from the end, so the entries must come newest first.
  if (entries.size() > kLimit) entries.resize(kLimit);
  entries_ = std::move(entries);
  ShowPage(0, engine);
}

void UIMultiplayerScreen::UIHistoryView::Fill(Row& row, const HistoryEntry& entry, Engine& engine) const {
  SetText(row.type, Localizator::GetTextByTag(engine, TypeTag(entry.type)));
  SetText(row.result, Localizator::GetTextByTag(engine, entry.won ? "HistoryWon" : "HistoryLost"));
  // A negative rank shows as 0.
  SetText(row.rank, std::to_string(std::max(entry.opponentRank, 0)));
  SetText(row.prize, entry.prize > 0 ? "+" + DataFormat::MoneyToText(entry.prize) : "");
  SetText(row.when, entry.when);
}

void UIMultiplayerScreen::UIHistoryView::ShowPage(int page, Engine& engine) {
  // A step past either end stays put: with 3 pages, asking for page 3 gives 2, the last index.
  page_ = std::clamp(page, 0, pageCount() - 1);
  SetText(header, Localizator::GetTextByTag(engine, "MatchHistory"));
  SetText(empty, entries_.empty() ? Localizator::GetTextByTag(engine, "NoMatchesYet") : "");
  const size_t first = size_t(page_) * rows.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    // With 9 entries and 4 rows, page 2 starts at entry 8: the first row is filled and the other
    // three are switched off.
    const bool filled = first + i < entries_.size();
    if (GameObject* go = row.object.get()) go->SetActive(filled);
    if (filled) Fill(row, entries_[first + i], engine);
  }
  // The pager only when there is more than one page.
  const bool paged = pageCount() > 1;
  SetText(pageLabel, paged ? std::to_string(page_ + 1) + " / " + std::to_string(pageCount()) : "");
  if (UICustomButton* b = previousButton.get()) {
    b->SetShow(paged);
    b->SetDisable(page_ == 0);
  }
  if (UICustomButton* b = nextButton.get()) {
    b->SetShow(paged);
    b->SetDisable(page_ + 1 >= pageCount());
  }
}

// ---- screen ---------------------------------------------------------------------------

void UIMultiplayerScreen::Start() {
  LinkClick(moneyMatchButton, *this, &UIMultiplayerScreen::onMoneyMatchClicked);
  LinkClick(inviteFriendButton, *this, &UIMultiplayerScreen::onInviteClicked);
  LinkClick(bonusMatchButton, *this, &UIMultiplayerScreen::onBonusMatchClicked);
  LinkClick(tournamentButton, *this, &UIMultiplayerScreen::onTournamentClicked);
  LinkClick(leaderboardButton, *this, &UIMultiplayerScreen::onLeaderboardClicked);
  Ref<UIMultiplayerScreen> self(this);
  // The page is read at click time, so a click steps from the page shown then; ShowPage holds the
  // result in range.
  auto turn = [self](int step) {
    if (UIMultiplayerScreen* s = self.get()) s->historyView.ShowPage(s->historyView.page() + step, s->engine());
  };
  if (UICustomButton* b = historyView.previousButton.get()) b->onClick().Subscribe([turn] { turn(-1); });
  if (UICustomButton* b = historyView.nextButton.get()) b->onClick().Subscribe([turn] { turn(+1); });
  UIOnlineMenuScreen::Start();
}

void UIMultiplayerScreen::SetHistory(std::vector<HistoryEntry> entries) {
  historyView.Set(std::move(entries), engine());
}

void UIMultiplayerScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Multiplayer"));
  auto label = [&](const Ref<UICustomButton>& button, const char* tag) {
    if (UICustomButton* b = button.get()) b->SetParams(Localizator::GetTextByTag(e, tag));
  };
  label(moneyMatchButton, "MoneyMatch");
  label(inviteFriendButton, "InviteFriend");
  label(bonusMatchButton, "BonusMatch");
  label(tournamentButton, "Tournament");
  label(leaderboardButton, "Leaderboard");
  label(backButton, "Back");
  // Redraws the current page, because its texts were looked up when they were written and do not
  // change by themselves.
  historyView.ShowPage(historyView.page(), e);
}

}  // namespace dd
