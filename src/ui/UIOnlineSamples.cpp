/*
 * Builds the four online menus under one root and lists sample states for showing them. Each
 * sample is a function that passes its data through History, Room, Bonus or Bracket, which set up
 * the player panel first, then fill a screen, then show it. The engine and the four screens are
 * used unchecked, so the set must come from Build or be filled the same way. The player panel and
 * the unlock dialog may be null, and their steps are then skipped. No sample hides the screen of
 * another one.
 */
#include "ui/UIOnlineSamples.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "progression/DataFormat.h"
#include "progression/GameData.h"
#include "progression/TournamentBracket.h"
#include "ui/UIBonusScreen.h"
#include "ui/UIMoneyMatchScreen.h"
#include "ui/UIMultiplayerScreen.h"
#include "ui/UIOnlineBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UITournamentScreen.h"
#include "ui/UIUnlockDialog.h"

namespace dd {

// Leaves playerPanel and unlockDialog null for the caller to fill in. The participant count
// reaches the tournament screen alone, and its default of 8 matches the bracket size the samples
// draw.
UIOnlineScreenSet UIOnlineScreenSet::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme, int participants) {
  UIOnlineScreenSet s;
  s.engine = &engine;
  s.multiplayer = &BuildMultiplayerScreen(engine, uiRoot, theme);
  s.moneyMatch = &BuildMoneyMatchScreen(engine, uiRoot, theme);
  s.bonus = &BuildBonusScreen(engine, uiRoot, theme);
  s.tournament = &BuildTournamentScreen(engine, uiRoot, theme, participants);
  return s;
}

void UIOnlineScreenSet::UpdateLocalization() {
  multiplayer->UpdateLocalization();
  moneyMatch->UpdateLocalization();
  bonus->UpdateLocalization();
  tournament->UpdateLocalization();
}

namespace {

std::string Tag(UIOnlineScreenSet& s, const char* tag) { return Localizator::GetTextByTag(*s.engine, tag); }

// The panel as the flow leaves it over its menus: money, boosters and rank.
void Panel(UIOnlineScreenSet& s, int money = 1500) {
  // Without a player panel the menus are still shown, just with nothing above them.
  if (!s.playerPanel) return;
  s.playerPanel->Show(12, money, 3, 7);
  s.playerPanel->HideProfileButton();
}

// The longest cooldown text the timers write: hours and minutes both shown.
std::string LongDelay(UIOnlineScreenSet& s, const char* format) {
  // Hours and minutes are joined first and fill a single place in the format: with unit texts "h"
  // and "m" that argument is "23h 59m".
  return Strings::Format(Tag(s, format), {"23" + Tag(s, "Hours") + " 59" + Tag(s, "Minutes")});
}

// The entries are set before the page is chosen, so the page applies to the new list and not to
// the one from the sample before.
void History(UIOnlineScreenSet& s, std::vector<UIMultiplayerScreen::HistoryEntry> entries, int page = 0) {
  Panel(s);
  s.multiplayer->SetHistory(std::move(entries));
  s.multiplayer->historyView.ShowPage(page, *s.engine);
  s.multiplayer->Show();
}

// Results of every kind, the widest texts each column takes.
std::vector<UIMultiplayerScreen::HistoryEntry> ManyResults(int count) {
  std::vector<UIMultiplayerScreen::HistoryEntry> entries;
  for (int i = 0; i < count; ++i) {
    // Types run 0 to 3 in turn and every third result, from the second on, is a loss, so the two
    // cycles drift apart and each type gets both wins and losses over twelve entries.
    const int type = i % 4;
    const bool won = i % 3 != 1;
    // Wins of types 0 and 3 alone carry a prize. Type 0 falls on even i and type 3 on odd i, so
    // the first pays 125000 and the second 1800: i = 0 gives 125000, i = 3 gives 1800, i = 4 is a
    // loss and gives 0.
    const int prize = won && (type == 0 || type == 3) ? (i % 2 ? 1800 : 125000) : 0;
    // The third value stays within 1 to 99, going 1, 8, 15 and so on. The number in the last text
    // counts down from 28, so a count above 28 would take it to zero and below.
    entries.push_back({type, won, 1 + (i * 7) % 99, prize, std::to_string(28 - i) + ".12"});
  }
  return entries;
}

// The prize is passed in and not worked out from the bet, so a new sample must give a pair that
// fits, as 180 for 100 and 45000 for 25000 do.
void Room(UIOnlineScreenSet& s, int bet, int prize, int money) {
  Panel(s, money);
  s.moneyMatch->SetBetPrize(DataFormat::MoneyToText(bet), DataFormat::MoneyToText(prize));
  s.moneyMatch->Show();
}

void Bonus(UIOnlineScreenSet& s, bool unlocked) {
  Panel(s);
  s.bonus->SetRewards("+500", "+3");
  if (unlocked)
    s.bonus->Show(true);
  else
    s.bonus->Show(false, LongDelay(s, "NextMatchDelay"));
}

// A bracket of eight as the tournament leaves it after some of the player's matches.
void Bracket(UIOnlineScreenSet& s, const std::vector<std::vector<int32_t>>& drawn, int32_t player, bool completed,
             const std::string& message) {
  // Each inner list of `drawn` becomes one stage, in order. An empty list draws a tournament with
  // no stage recorded yet.
  Panel(s);
  GameData::Tournament record;
  record.player = player;
  for (const auto& stage : drawn) record.stages.push_back({stage});
  s.tournament->DrawBracket(TournamentBracket(record, 8));
  s.tournament->Show(completed, message);
}

// The first stage of eight. Later stages halve it by taking one of each neighbouring pair: 0, 3,
// 5, 6, then 3, 5, then 5. Keep to this when adding a sample, or the bracket shows a winner who
// never played there.
const std::vector<int32_t> kEntrants{0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

std::vector<UIOnlineScreenSample> UIOnlineScreenSamples() {
  return {
      {"multiplayer", "no-history", [](UIOnlineScreenSet& s) { History(s, {}); }},
      {"multiplayer", "some-history", [](UIOnlineScreenSet& s) { History(s, ManyResults(3)); }},
      {"multiplayer", "full-history", [](UIOnlineScreenSet& s) { History(s, ManyResults(20)); }},
      {"multiplayer", "full-history-last-page", [](UIOnlineScreenSet& s) { History(s, ManyResults(20), 4); }},
      {"multiplayer", "not-enough-money",
       [](UIOnlineScreenSet& s) {
         History(s, ManyResults(2));
         // The dialog opens over the menu, so History has to show that first. With no dialog in
         // the set, this sample is just a history of two results.
         if (s.unlockDialog)
           s.unlockDialog->Show(*s.multiplayer, Strings::Format(Tag(s, "NotEnoughMoneyDialog"), {"10K"}),
                                Tag(s, "Okay"), [](bool) {});
       }},
      {"money-match", "first-room", [](UIOnlineScreenSet& s) { Room(s, 100, 180, 1500); }},
      {"money-match", "top-room", [](UIOnlineScreenSet& s) { Room(s, 25000, 45000, 1234567); }},
      {"bonus", "unlocked", [](UIOnlineScreenSet& s) { Bonus(s, true); }},
      {"bonus", "locked", [](UIOnlineScreenSet& s) { Bonus(s, false); }},
      {"tournament", "first-run", [](UIOnlineScreenSet& s) { Bracket(s, {}, 8, false, Tag(s, "TournamentStage0")); }},
      {"tournament", "quarter-final",
       [](UIOnlineScreenSet& s) { Bracket(s, {kEntrants}, 5, false, Tag(s, "TournamentStage1")); }},
      {"tournament", "final",
       [](UIOnlineScreenSet& s) {
         // Player 5 is one of the two left, and there is no fourth stage because the final is
         // still to be played.
         Bracket(s, {kEntrants, {0, 3, 5, 6}, {3, 5}}, 5, false, Tag(s, "TournamentStage3"));
       }},
      {"tournament", "won",
       [](UIOnlineScreenSet& s) {
         Bracket(s, {kEntrants, {0, 3, 5, 6}, {3, 5}, {5}}, 5, true, LongDelay(s, "NextTournamentDelay"));
       }},
      {"tournament", "knocked-out",
       [](UIOnlineScreenSet& s) {
         // Player 4 is missing from the second stage, having lost to 5 in the first, while the
         // rest of the bracket is drawn through to its winner, 7.
         Bracket(s, {kEntrants, {1, 2, 5, 7}, {2, 7}, {7}}, 4, true, LongDelay(s, "NextTournamentDelay"));
       }},
      {"tournament", "next-tournament-open",
       [](UIOnlineScreenSet& s) {
         // After the cooldown the old bracket stays drawn and play is offered again.
         Bracket(s, {kEntrants, {1, 2, 5, 7}, {2, 7}, {7}}, 4, false, Tag(s, "TournamentStage0"));
       }},
  };
}

}  // namespace dd
