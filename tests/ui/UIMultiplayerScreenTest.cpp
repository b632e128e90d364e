// The online menu: its presses reach the flow, and the history shows the last results
// a page at a time.
#include "ui/UIMultiplayerScreen.h"

#include "UiFixture.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "ui/UICustomButton.h"
#include "ui/UIOnlineBuilders.h"

namespace dd {
namespace {

// The screen and a shorthand for its history view are made as members, in that order, because the
// second refers into the first. No text table is registered, so labels show their tags.
class MultiplayerScreen : public UiFixture {
 protected:
  UIMultiplayerScreen& screen = BuildMultiplayerScreen(engine, root, theme);
  UIMultiplayerScreen::UIHistoryView& history = screen.historyView;

  // Makes entries that can be told apart: the kind cycles through 0 to 3, even ones are wins, and
  // the last field names the index. Entry 5 is kind 1, lost, rank 5, prize 500, "r5".
  static std::vector<UIMultiplayerScreen::HistoryEntry> Results(int count) {
    std::vector<UIMultiplayerScreen::HistoryEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({i % 4, i % 2 == 0, i, 100 * i, "r" + std::to_string(i)});
    return entries;
  }
  // Adds up the rows' own active flags, each counting as 0 or 1. Parents are not consulted, so the
  // count also works in the paging test, which does not show the screen.
  int RowsShown() const {
    int shown = 0;
    for (const auto& row : history.rows) shown += row.object->activeSelf();
    return shown;
  }
};

TEST_F(MultiplayerScreen, EveryButtonAndTheBackKeyRaiseTheirOwnEvent) {
  std::vector<std::string> heard;
  // The returned lambda keeps the pointer by value and the list by reference. That is sound
  // because the names are string literals and the list outlives the taps.
  auto note = [&](const char* what) { return [&heard, what] { heard.push_back(what); }; };
  screen.onMoneyMatchClicked.Subscribe(note("money"));
  screen.onInviteClicked.Subscribe(note("invite"));
  screen.onBonusMatchClicked.Subscribe(note("bonus"));
  screen.onTournamentClicked.Subscribe(note("tournament"));
  screen.onLeaderboardClicked.Subscribe(note("leaderboard"));
  screen.onBackClicked.Subscribe(note("back"));
  screen.Show();
  Frames(1.0f);  // past the appear animation
  for (auto* button : {&screen.moneyMatchButton, &screen.inviteFriendButton, &screen.bonusMatchButton,
                       &screen.tournamentButton, &screen.leaderboardButton, &screen.backButton})
    Tap(**button);
  BackKey();
  // The taps follow the order of the subscriptions, so two buttons with swapped events would show
  // up here. The second "back" comes from the key.
  EXPECT_EQ(heard, (std::vector<std::string>{"money", "invite", "bonus", "tournament", "leaderboard", "back", "back"}));
}

TEST_F(MultiplayerScreen, TheHistoryKeepsTwentyResultsAndPagesThroughThem) {
  ASSERT_EQ(history.rows.size(), 4u);
  struct Case {
    int results;
    int pages;
    int rowsOnLastPage;
    bool pager;
  };
  // With four rows to a page, 5 results need two pages and leave one row on the last. 27 results
  // are cut to 20, which gives five full pages, and an empty history still counts as one page.
  for (Case c : {Case{0, 1, 0, false}, Case{3, 1, 3, false}, Case{4, 1, 4, false}, Case{5, 2, 1, true},
                 Case{20, 5, 4, true}, Case{27, 5, 4, true}}) {
    screen.SetHistory(Results(c.results));
    EXPECT_EQ(history.entries().size(), size_t(std::min(c.results, 20))) << c.results;
    EXPECT_EQ(history.pageCount(), c.pages) << c.results;
    EXPECT_EQ(history.page(), 0) << "a new history starts on its first page";
    // The arrow is shown only when there is more than one page to turn.
    EXPECT_EQ(history.previousButton->show(), c.pager) << c.results;
    // The message for an empty history has text only when there are no results, so the two sides
    // must agree.
    EXPECT_EQ(history.empty->text().empty(), c.results > 0) << c.results;
    // Page numbers out of range are clamped at both ends: 99 becomes the last page, and -3 further
    // down becomes page 0.
    history.ShowPage(99, engine);
    EXPECT_EQ(history.page(), c.pages - 1) << "held to the last page";
    EXPECT_EQ(RowsShown(), c.rowsOnLastPage) << c.results;
    history.ShowPage(-3, engine);
    EXPECT_EQ(history.page(), 0);
  }
}

TEST_F(MultiplayerScreen, TheArrowsTurnThePagesAndStopAtTheEnds) {
  // Nine results fill pages of 4, 4 and 1, so two taps from page 0 reach the last one. Its first
  // row is entry 2 * 4 = 8, and one page back it is entry 4.
  screen.SetHistory(Results(9));
  screen.Show();
  Frames(1.0f);
  EXPECT_TRUE(history.previousButton->disable()) << "nothing before the first page";
  EXPECT_EQ(history.pageLabel->text(), "1 / 3");
  Tap(*history.nextButton);
  Tap(*history.nextButton);
  EXPECT_EQ(history.page(), 2);
  EXPECT_EQ(history.pageLabel->text(), "3 / 3");
  EXPECT_TRUE(history.nextButton->disable());
  EXPECT_EQ(RowsShown(), 1);
  EXPECT_EQ(history.rows[0].when->text(), "r8") << "the ninth result, newest first";
  Tap(*history.previousButton);
  EXPECT_EQ(history.page(), 1);
  EXPECT_EQ(history.rows[0].when->text(), "r4");
}

TEST_F(MultiplayerScreen, ARowSaysTheKindTheResultTheRankAndThePrize) {
  // No text table here: tags show as themselves.
  screen.SetHistory({{0, true, 12, 12345, "24.12"}, {3, false, -4, 0, ""}, {9, true, 7, 50, "x"}});
  const auto& rows = history.rows;
  EXPECT_EQ(rows[0].type->text(), "HistoryMoney");
  EXPECT_EQ(rows[0].result->text(), "HistoryWon");
  EXPECT_EQ(rows[0].rank->text(), "12");
  // 12345 is cut down to whole thousands and given a plus sign, which makes +12K.
  EXPECT_EQ(rows[0].prize->text(), "+12K");
  EXPECT_EQ(rows[0].when->text(), "24.12");
  EXPECT_EQ(rows[1].type->text(), "HistoryTournament");
  EXPECT_EQ(rows[1].result->text(), "HistoryLost");
  EXPECT_EQ(rows[1].rank->text(), "0") << "a rank below 0 from stored data reads 0";
  EXPECT_EQ(rows[1].prize->text(), "") << "no prize, no text";
  // Kind 9 has no name of its own, so the row falls back to a general tag instead of staying blank
  // or reading past a list.
  EXPECT_EQ(rows[2].type->text(), "Multiplayer") << "a kind this build does not know";
}

}  // namespace
}  // namespace dd
