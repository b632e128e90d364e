#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/services/LeaderboardService.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Image;
class RectTransform;
class Text;
class UICustomButton;

// The leaderboard over the game: the board's best twenty with rank, name and score, and
// the player's own row under them (their place even far below the twenty). The
// player's row among the twenty is marked too. Close or the back key leaves it.
class UILeaderboardScreen : public UICanvasController {
 public:
  static constexpr size_t kRows = 20;
  // Rank scores are reported in hundredths.
  static std::string ScoreText(int64_t hundredths);

  struct RowView {
    Ref<RectTransform> frame;
    Ref<Image> mark;  // behind the player's own row
    Ref<Text> rank;
    Ref<Text> name;
    Ref<Text> score;
  };

  UIDynamicLabel header;
  std::array<RowView, kRows> rows;
  RowView own;
  Ref<Text> emptyLabel;
  Ref<UICustomButton> closeButton;

  void Show(const LeaderboardService::Table& table);
  using UICanvasController::Show;
  const LeaderboardService::Table& table() const { return table_; }

  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override { Close(); }
  void UpdateLocalization() override;

 protected:
  void Start() override;

 private:
  void Fill(RowView& view, const LeaderboardService::Row* row, bool mine);
  // Names are the players' own: one too wide for its column is shortened to fit.
  static void FitName(Text& text, const std::string& name);

  LeaderboardService::Table table_;
};

}  // namespace dd
