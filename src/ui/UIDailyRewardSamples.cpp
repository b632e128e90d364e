/*
 * Fills the daily-reward screens with sample values and lists them as named states for a gallery.
 * Build creates the navigation and then the three screens, and the returned set holds plain
 * pointers to them. Each sample's function gets that set, prepares labels or buttons, and then
 * shows its screens, so a set from Build must exist before a sample runs. HideAll closes whatever
 * a sample left open.
 */
#include "ui/UIDailyRewardSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "progression/DataFormat.h"
#include "progression/TimeTool.h"
#include "ui/UIDailyRewardBuilders.h"
#include "ui/UIDailyRewardScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIExtraSpinDialog.h"
#include "ui/UIRewardButton.h"
#include "ui/UIScreenBuilders.h"

namespace dd {

namespace {

// The items the game ships, as the wheel labels them.
void FillWheel(UIDailySpinScreen& wheel) {
  const char* icons[] = {"MoneySmall", "Booster",  "MoneyMedium", "Star",
                         "MoneyLarge", "Boosters", "MoneyHuge",   "Stars"};
  const int counts[] = {100, 1, 250, 1, 500, 2, 10000, 3};
  // Bounded by both the wheel's segment count and the eight entries of the tables, so a wheel of
  // another size never reads past them.
  for (int k = 0; k < wheel.wheelView.count() && k < 8; ++k) {
    // A prefix test: "MoneySmall" passes and its 100 goes through MoneyToText, while "Booster"
    // fails and is labelled "1".
    bool money = std::string(icons[k]).rfind("Money", 0) == 0;
    wheel.wheelView.SetItem(k, icons[k], money ? DataFormat::MoneyToText(counts[k]) : std::to_string(counts[k]));
  }
}

std::string Tag(Engine& engine, const char* tag) { return Localizator::GetTextByTag(engine, tag); }

// A cooldown's time left in the shown language, `minutes` of `hours` gone.
std::string Left(Engine& engine, const char* format, int minutes, int hours) {
  TextLookup text = [&engine](const std::string& tag) { return Localizator::GetTextByTag(engine, tag); };
  return TimeTool::GetTime(text, Tag(engine, format), TimeSpan::FromMinutes(minutes), hours);
}

void Rewards(UIDailyRewardSet& set, const std::function<void(UIRewardButton&)>& video) {
  // The button is prepared before the screen is shown, so the first visible frame already has the
  // sample's state.
  if (UIRewardButton* b = set.rewards->rewardedVideoButton.get()) video(*b);
  set.rewards->Show();
}

void Wheel(UIDailyRewardSet& set, const std::optional<std::string>& message, int item) {
  FillWheel(*set.wheel);
  set.wheel->Show(message, item);
}

}  // namespace

UIDailyRewardSet UIDailyRewardSet::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  BuildNavigation(engine, uiRoot);
  UIDailyRewardSet set;
  set.rewards = &BuildDailyRewardScreen(engine, uiRoot, theme);
  set.wheel = &BuildDailySpinScreen(engine, uiRoot, theme, 8);
  set.extraSpin = &BuildExtraSpinDialog(engine, uiRoot, theme);
  return set;
}

void UIDailyRewardSet::HideAll() {
  // The question goes first, then the wheel it was opened over, then the rewards. The casts give
  // the braced list one common element type; screens that are null or not shown are skipped.
  for (UICanvasController* screen :
       {static_cast<UICanvasController*>(extraSpin), static_cast<UICanvasController*>(wheel),
        static_cast<UICanvasController*>(rewards)})
    if (screen && screen->show()) screen->Close();
}

void UIDailyRewardSet::UpdateLocalization() {
  // The pointers are used unchecked here, so this may be called only on a set that Build has
  // filled.
  rewards->UpdateLocalization();
  wheel->UpdateLocalization();
  extraSpin->UpdateLocalization();
}

std::vector<UIDailyRewardSample> UIDailyRewardSamples() {
  return {
      {"daily-rewards", "video-offered",
       [](UIDailyRewardSet& s) {
         Rewards(s, [](UIRewardButton& b) {
           b.SetDisable(false);
           b.SetReward("150");
         });
       }},
      {"daily-rewards", "video-cooling-down",
       [](UIDailyRewardSet& s) {
         Engine& e = s.rewards->engine();
         // Capturing the local by reference is fine because Rewards runs the function before it
         // returns.
         Rewards(s, [&e](UIRewardButton& b) {
           b.SetDisable(true);
           b.SetTime(Left(e, "TimeFormat", 18, 6));
         });
       }},
      {"daily-rewards", "no-offers",
       [](UIDailyRewardSet& s) {
         Rewards(s, [](UIRewardButton& b) {
           b.SetDisable(true);
           b.reward.SetVisible(false);
           b.time.SetVisible(false);
         });
       }},
      {"daily-spin", "spin-offered", [](UIDailyRewardSet& s) { Wheel(s, std::nullopt, 0); }},
      {"daily-spin", "next-spin-in",
       [](UIDailyRewardSet& s) { Wheel(s, Left(s.wheel->engine(), "NextSpinIn", 30, 24), 5); }},
      {"daily-spin", "turning",
       [](UIDailyRewardSet& s) {
         Wheel(s, std::nullopt, 2);
         // From item 2 on to item 6, plus two or three whole laps. Spin accepts an empty callback.
         s.wheel->Spin(6, nullptr);
       },
       0.8f},
      {"daily-spin", "pieces-flying",
       [](UIDailyRewardSet& s) {
         Wheel(s, std::nullopt, 6);
         s.wheel->PlayPieces({1, 1, 1, 1, 1, 1, 1, 1}, nullptr);
       },
       0.35f},
      {"extra-spin", "question",
       [](UIDailyRewardSet& s) {
         Engine& e = s.wheel->engine();
         Wheel(s, std::nullopt, 3);
         s.extraSpin->Show(Tag(e, "ExtraSpin"),
                           DataFormat::Fill(Tag(e, "ExtraSpinDialog"), {Left(e, "TimeFormat", 95, 24)}), nullptr);
       }},
  };
}

}  // namespace dd
