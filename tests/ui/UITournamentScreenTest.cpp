// The tournament screen: a bracket of spots per stage, drawn from the stored stages,
// and play offered exactly while the tournament is open.
#include "ui/UITournamentScreen.h"

#include "UiFixture.h"
#include "platform/canvas/Image.h"
#include "progression/GameData.h"
#include "progression/TournamentBracket.h"
#include "ui/UICustomButton.h"
#include "ui/UIOnlineBuilders.h"
#include "ui/UITournamentSpot.h"

namespace dd {
namespace {

class TournamentScreen : public UiFixture {
 protected:
  UITournamentScreen& screen = BuildTournamentScreen(engine, root, theme, 8);

  // The bracket as the game data stores it, drawn on the screen.
  void Draw(const std::vector<std::vector<int32_t>>& stages, int32_t player) {
    GameData::Tournament record;
    record.player = player;
    for (const auto& stage : stages) record.stages.push_back({stage});
    screen.DrawBracket(TournamentBracket(record, 8));
  }

  // Each stage's spots as "icon/connection" kinds.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& stage : screen.stages) {
      std::string row;
      for (const auto& spot : stage.spots)
        row += (row.empty() ? "" : " ") + std::to_string(spot->icon.type()) + "/" +
               std::to_string(spot->connection.type());
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(TournamentScreen, ABracketHasAStagePerHalvingDownToTheWinner) {
  struct Case {
    int participants;
    std::vector<size_t> spots;
  };
  for (const Case& c : {Case{8, {8, 4, 2, 1}}, Case{2, {2, 1}}, Case{16, {16, 8, 4, 2, 1}}, Case{0, {2, 1}}}) {
    UITournamentScreen& s = BuildTournamentScreen(engine, root, theme, c.participants);
    std::vector<size_t> spots;
    for (const auto& stage : s.stages) spots.push_back(stage.spots.size());
    EXPECT_EQ(spots, c.spots) << c.participants;
  }
  EXPECT_EQ(screen.Spot(3, 0), screen.stages[3].spots[0].get());
  EXPECT_EQ(screen.Spot(4, 0), nullptr);
  EXPECT_EQ(screen.Spot(0, 8), nullptr);
  EXPECT_EQ(screen.Spot(-1, 0), nullptr);
}

TEST_F(TournamentScreen, TheBracketShowsThePlayersPathAndTheOthersAsTheStagesStoreThem) {
  // Before the entry match: nothing drawn.
  Draw({}, 8);
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0", "0/0 0/0 0/0 0/0", "0/0 0/0", "0/0"}));
  // Entered at place 5: the player's spot, no stage beyond yet.
  Draw({{0, 1, 2, 3, 4, 5, 6, 7}}, 5);
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"1/0 1/0 1/0 1/0 1/0 2/0 1/0 1/0", "0/0 0/0 0/0 0/0", "0/0 0/0", "0/0"}));
  // Won the quarter-final: the player's line lights in gold, the others' in their colour.
  Draw({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 3, 5, 6}}, 5);
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"1/0 1/1 1/0 1/1 1/0 2/2 1/1 1/0", "1/0 1/0 2/0 1/0", "0/0 0/0", "0/0"}));
  // Out since the entry match (player 8): every spot another entrant's, decided to the end.
  Draw({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 4, 6}, {2, 4}, {4}}, 8);
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"1/1 1/0 1/1 1/0 1/1 1/0 1/1 1/0", "1/0 1/1 1/1 1/0", "1/0 1/1", "1/0"}));
}

TEST_F(TournamentScreen, StoredValuesOutsideTheBracketDrawNothingBeyondIt) {
  // More entries than spots and more stages than views: the extras are not drawn.
  Draw({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 2, 4, 6, 8}, {0, 4}, {0}, {0}}, 0);
  EXPECT_EQ(Kinds()[3], "2/0");
  EXPECT_EQ(Kinds()[0], "2/2 1/0 1/1 1/0 1/1 1/0 1/1 1/0");
  // A kind without a picture shows the empty one.
  UITournamentSpot& spot = *screen.stages[0].spots[0];
  spot.Init(7, -2);
  EXPECT_EQ(spot.icon.type(), 0);
  EXPECT_EQ(spot.connection.type(), 0);
  EXPECT_EQ(spot.icon.image->sprite, spot.icon.sprites[0]);
  spot.Init(2, 1);
  EXPECT_EQ(spot.icon.image->sprite, spot.icon.sprites[2]);
  EXPECT_EQ(spot.icon.image->color, spot.icon.colors[2]);
}

TEST_F(TournamentScreen, PlayIsOfferedExactlyWhileTheTournamentIsOpenAndItsPressesReachTheController) {
  std::vector<std::string> heard;
  screen.onPlayClicked.Subscribe([&] { heard.push_back("play"); });
  screen.onBackClicked.Subscribe([&] { heard.push_back("back"); });
  screen.Show(true, "Next tournament in 3h 00m");
  EXPECT_FALSE(screen.playButton->show());
  EXPECT_EQ(screen.label.label->text(), "Next tournament in 3h 00m");
  screen.Show(false, "Final");
  EXPECT_TRUE(screen.playButton->show());
  EXPECT_EQ(screen.label.label->text(), "Final");
  Frames(1.0f);
  Tap(*screen.playButton);
  Tap(*screen.backButton);
  BackKey();
  EXPECT_EQ(heard, (std::vector<std::string>{"play", "back", "back"}));
}

}  // namespace
}  // namespace dd
