// The leaderboard overlay: what each row shows, the player's own row, and the ways out.
#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UILeaderboardBuilder.h"
#include "ui/UILeaderboardScreen.h"

namespace dd {
namespace {

// Builds the screen with the shipped text table and runs one frame, so each test starts from a
// board that is laid out but not yet shown.
class LeaderboardScreen : public UiFixture {
 protected:
  LeaderboardScreen() {
    Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
    screen = &BuildLeaderboardScreen(engine, root, theme);
    Frame();
  }
  // Joins rank, name and score with bars, so one comparison covers a whole row and a failure
  // prints all three texts.
  static std::string Row(const UILeaderboardScreen::RowView& v) {
    return v.rank->text() + "|" + v.name->text() + "|" + v.score->text();
  }
  // Looks at the whole parent chain, so a row also counts as hidden while the screen above it is
  // off.
  static bool Shown(const UILeaderboardScreen::RowView& v) { return v.frame->gameObject().activeInHierarchy(); }

  UILeaderboardScreen* screen = nullptr;
};

TEST_F(LeaderboardScreen, ShowsTheRowsGivenAndThePlayersOwnPlaceUnderThem) {
  LeaderboardService::Table t;
  // Scores are held in hundredths, so 184250 reads 1842.50. Two rows share rank 2 and the same
  // score, which means the mark cannot be chosen by rank or score alone.
  t.rows = {{1, "Mika", 184250}, {2, "Олег", 90005}, {2, "Ann", 90005}};
  t.own = LeaderboardService::Row{2, "Ann", 90005};
  screen->Show(t);
  Frames(0.5f);
  ASSERT_TRUE(screen->show());
  EXPECT_EQ(Row(screen->rows[0]), "1|Mika|1842.50");
  EXPECT_EQ(Row(screen->rows[1]), "2|Олег|900.05");
  EXPECT_EQ(Row(screen->rows[2]), "2|Ann|900.05");
  EXPECT_FALSE(screen->rows[1].mark->enabled()) << "a player level with the player is not the player";
  EXPECT_TRUE(screen->rows[2].mark->enabled());
  // The rows are a fixed set of kRows, so those past the end of a short table have to be hidden
  // rather than left with stale text.
  for (size_t i = 3; i < UILeaderboardScreen::kRows; ++i) EXPECT_FALSE(Shown(screen->rows[i])) << i;
  EXPECT_EQ(Row(screen->own), "2|Ann|900.05");
  EXPECT_FALSE(screen->emptyLabel->gameObject().activeInHierarchy());

  // Shown again with no score of the player's and nobody on the board.
  screen->Show(LeaderboardService::Table{});
  // The second Show must undo the first: the old rows go, while the own row stays with dashes in
  // place of rank and score.
  EXPECT_FALSE(Shown(screen->rows[0]));
  EXPECT_TRUE(Shown(screen->own));
  EXPECT_EQ(Row(screen->own), "\u2014|You|\u2014");
  EXPECT_TRUE(screen->emptyLabel->gameObject().activeInHierarchy());
}

TEST_F(LeaderboardScreen, ScoresReadInHundredthsAndLongNamesAreShortenedToTheirColumn) {
  const std::pair<int64_t, const char*> scores[] = {
      {0, "0.00"}, {5, "0.05"}, {1234, "12.34"}, {100000000, "1000000.00"}};
  // 5 must give 0.05 and not 0.5, so the part after the point is padded to two digits. The largest
  // case shows that no thousands separator is put in.
  for (const auto& [hundredths, text] : scores) EXPECT_EQ(UILeaderboardScreen::ScoreText(hundredths), text);

  LeaderboardService::Table t;
  t.rows = {{1, "Константин Константинович", 10}, {2, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 5}};
  screen->Show(t);
  Frame();
  for (size_t i = 0; i < 2; ++i) {
    const Text& name = *screen->rows[i].name;
    EXPECT_TRUE(name.Fits()) << name.text();
    // The ellipsis takes three bytes in UTF-8, hence the 3 in both substr calls.
    EXPECT_EQ(name.text().substr(name.text().size() - 3), "\u2026") << name.text();
    // rfind with position 0 can match only at the start, so this asks whether the text before the
    // ellipsis begins the full name.
    EXPECT_EQ(t.rows[i].name.rfind(name.text().substr(0, name.text().size() - 3), 0), 0u) << "cut whole characters";
  }
}

TEST_F(LeaderboardScreen, CloseAndTheBackKeyLeaveIt) {
  screen->Show(LeaderboardService::Table{});
  Frames(0.5f);
  ASSERT_TRUE(screen->show());
  Tap(*screen->closeButton);
  Frames(0.5f);
  EXPECT_FALSE(screen->show());

  // The close button has just hidden the screen, so it is shown afresh to try the back key by
  // itself.
  screen->Show(LeaderboardService::Table{});
  Frames(0.5f);
  BackKey();
  Frames(0.5f);
  EXPECT_FALSE(screen->show());
}

}  // namespace
}  // namespace dd
