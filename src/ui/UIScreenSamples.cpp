/*
 * Builds the shared and in-match screens as one set, and lists sample states that each drive such
 * a set through the screens' public calls. UIScreenSet::Build has to run first, because HideAll,
 * UpdateLocalization and the samples use the set's pointers without checking them. A sample sets
 * only what its own picture needs, so HideAll belongs between two samples; otherwise the earlier
 * one's screens and menu button state carry over. Texts are looked up by tag through the
 * localiser, while player names, scores and ranks are fixed here.
 */
#include "ui/UIScreenSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "platform/storage/Texture.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UIGameScreen.h"
#include "ui/UILeaderboardBuilder.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIWaitingScreen.h"

namespace dd {

UIScreenSet UIScreenSet::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIScreenSet s;
  s.engine = &engine;
  // Comes before the screens: their builders host them in the navigation controller only when
  // `uiRoot` already carries one. The set keeps plain pointers to what the builders return and
  // deletes nothing.
  s.navigation = &BuildNavigation(engine, uiRoot);
  s.game = &BuildGameScreen(engine, uiRoot, theme);
  s.pause = &BuildPauseScreen(engine, uiRoot, theme);
  s.waiting = &BuildWaitingScreen(engine, uiRoot, theme);
  s.confirmDialog = &BuildConfirmDialog(engine, uiRoot, theme);
  s.confirmScreen = &BuildConfirmScreen(engine, uiRoot, theme);
  s.message = &BuildMessageDialog(engine, uiRoot, theme);
  s.processing = &BuildProcessingScreen(engine, uiRoot, theme);
  s.notification = &BuildNotificationScreen(engine, uiRoot, theme);
  s.opponent = &BuildOpponentPanel(engine, uiRoot, theme);
  s.leaderboard = &BuildLeaderboardScreen(engine, uiRoot, theme);
  return s;
}

// The count is taken once, before the first pop: with three entries there are at most three pops,
// and fewer if no controller is active any more. The dialog, the banner and the opponent's panel
// are put away by their own calls after that.
void UIScreenSet::HideAll() {
  // Bounded: every pop removes an entry.
  for (size_t n = navigation->stack().size(); n > 0 && navigation->activeController(); --n) navigation->Pop();
  if (confirmDialog->show()) confirmDialog->Close();
  notification->Init();
  opponent->Hide();
  // The "match-decided" sample turns the menu button off; without this line the samples after it
  // would be drawn without the button.
  game->SetShowMenuButton(true);
}

void UIScreenSet::UpdateLocalization() {
  pause->UpdateLocalization();
  game->UpdateLocalization();
  waiting->UpdateLocalization();
  leaderboard->UpdateLocalization();
}

namespace {

// The lookup happens when a sample is shown, not when the list is made, so a list built before a
// language change still gives the new texts.
std::string Tag(UIScreenSet& s, const char* tag) { return Localizator::GetTextByTag(*s.engine, tag); }

// A board of twenty in the shape the service sends; `own` is the player's rank, 0 for none.
LeaderboardService::Table SampleBoard(size_t rows, uint32_t own, bool longNames) {
  static const char* kNames[] = {"Mika",  "Олег",  "さくら",  "Jonas",  "Ана",
                                 "Kenji", "Lotte", "Дмитрий", "はると", "Priya"};
  static const char* kLong[] = {"Maximilian-Alexander Grün", "Константин Константинов", "ながいなまえのプレイヤー"};
  LeaderboardService::Table t;
  t.board = "rank";
  t.players = 128;
  for (size_t i = 0; i < rows; ++i) {
    // Ten names serve twenty rows, so the row number is added to tell repeats apart: row 10 takes
    // the first name again, with 11 behind it. The long names repeat every three rows without a
    // number.
    const std::string name = longNames ? kLong[i % 3] : std::string(kNames[i % 10]) + std::to_string(i + 1);
    // Two players level on 4th place share its rank.
    const uint32_t rank = i == 4 ? 4 : uint32_t(i + 1);
    // Row 4 repeats row 3's score, 184250 - 3 * 2175 = 177725, to go with the rank they share. Row
    // 5 then has rank 6 and 173375 points, so rank 5 is left out.
    const int64_t score = i == 4 ? 184250 - 3 * 2175 : 184250 - int64_t(i) * 2175;
    t.rows.push_back({rank, own == rank ? "You there" : name, score});
  }
  // Ranks count from 1 and rows from 0: own rank 3 copies rows[2], the row already named as the
  // player's.
  if (own > 0 && own <= rows) t.own = t.rows[own - 1];
  // A rank below the listed rows gets a row of its own: rank 57 with 20 rows. Its 1234 points stay
  // under the last listed score, 142925. With rank 0 neither line applies and `own` keeps its
  // default.
  if (own > rows) t.own = LeaderboardService::Row{own, "You there", 1234};
  return t;
}

void SoundTabs(UIScreenSet& s, int value) {
  // `value` is the index into these titles, so 0 selects Off and 2 selects All. The empty callback
  // means that a selection is reported to nobody.
  s.pause->soundsPanel->Init(value, {}, {Tag(s, "Off"), Tag(s, "Sfx"), Tag(s, "All")});
}

void Score(UIScreenSet& s, int own, int opponent, int goal) {
  s.game->scoreView.Show(own, opponent, Strings::Format(Tag(s, "ScoreGoal"), {std::to_string(goal)}));
}

// A cooldown as the timers show it: the longest texts the banner carries.
std::string LongDelay(UIScreenSet& s) {
  // Number and unit pairs are joined into a single argument for the format: with "h" and "m" as
  // the unit texts it would be "12h 30m".
  return Strings::Format(Tag(s, "NextMatchDelay"), {"12" + Tag(s, "Hours") + " 30" + Tag(s, "Minutes")});
}

// An online match: the opponent's panel in the room the game screen keeps for it.
void Online(UIScreenSet& s, int rank, int style) {
  // Common start of the opponent samples. Each of them then adds a message and starts one timer:
  // the game screen's for the player's own turn, the panel's for the opponent's.
  s.game->Show(true);
  Score(s, 0, 0, 1);
  s.opponent->Show();
  s.opponent->SetRank(rank, style);
}

// A photo-like square avatar: a warm face on a sky gradient, as a player's picture
// would arrive from a profile.
std::shared_ptr<Texture> SampleAvatar() {
  constexpr int kSize = 96;
  auto picture = std::make_shared<Texture>(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The face is a circle of radius 26 around (48, 40), tested on squared distances so that no
      // root is needed.
      const float dx = float(x) - 48, dy = float(y) - 40;
      const bool face = dx * dx + dy * dy < 26 * 26;
      // An ellipse centred on row 100, past the last row 95, so only its cap is in the picture.
      // The cap starts at row 66 (100 - 34), just where the face ends (40 + 26).
      const bool shoulders = (dx * dx) / (44.0f * 44) + (float(y) - 100) * (float(y) - 100) / (34.0f * 34) < 1;
      // At the last row, 95, the sums reach 185 and 197, so neither channel overflows its byte. A
      // larger kSize would need this checked again.
      Texture::Pixel sky{uint8_t(90 + y), uint8_t(150 + y / 2), 235, 255};
      picture->SetPixel(x, y,
                        face        ? Texture::Pixel{240, 190, 150, 255}
                        : shoulders ? Texture::Pixel{200, 60, 70, 255}
                                    : sky);
    }
  return picture;
}

// `message` is a localiser tag, not the text itself. The message's 60 seconds are far longer than
// the default settling time of 0.3.
void Turn(UIScreenSet& s, float seconds, const char* message) {
  s.game->Show(false);
  Score(s, 1, 0, 3);
  s.game->timerView.Show(seconds);
  s.game->messageView->Show(Tag(s, message), 60.0f);
}

}  // namespace

// The functions capture nothing and work only on the set they are given, so one list can serve
// several sets. Entries without a last number settle for the default time.
std::vector<UIScreenSample> UIScreenSamples() {
  return {
      {"game", "turn-start", [](UIScreenSet& s) { Turn(s, 15.0f, "YourTurn"); }},
      {"game", "turn-hurry", [](UIScreenSet& s) { Turn(s, 7.0f, "OpponentsTurn"); }},
      {"game", "turn-last-seconds", [](UIScreenSet& s) { Turn(s, 3.0f, "YourTurn"); }},
      {"game", "match-decided",
       [](UIScreenSet& s) {
         s.game->Show(false);
         s.game->SetShowMenuButton(false);
         // Own score equals the goal, 3 of 3, which is what makes this match decided.
         Score(s, 3, 2, 3);
         s.game->roundView.Show(Tag(s, "RoundWon"), 60.0f);
       }},
      {"game", "round-lost",
       [](UIScreenSet& s) {
         s.game->Show(false);
         Score(s, 1, 2, 3);
         s.game->roundView.Show(Tag(s, "RoundLost"), 60.0f);
       }},
      {"game", "round-drawn",
       [](UIScreenSet& s) {
         s.game->Show(false);
         Score(s, 0, 0, 5);
         s.game->roundView.Show(Tag(s, "RoundDrawn"), 60.0f);
       }},
      {"opponent", "own-turn",
       [](UIScreenSet& s) {
         Online(s, 7, 1);
         s.game->timerView.Show(15.0f);
         s.game->messageView->Show(Tag(s, "YourTurn"), 60.0f);
       }},
      {"opponent", "opponents-turn",
       [](UIScreenSet& s) {
         Online(s, 42, 0);
         s.game->messageView->Show(Tag(s, "OpponentsTurn"), 60.0f);
         // The timer gets 1 second and the entry settles for 0.4, so the settling is shorter than
         // the countdown.
         s.opponent->timerView.Show(1.0f);
       },
       0.4f},
      {"opponent", "rank-at-limit",
       [](UIScreenSet& s) {
         Online(s, 1000, 1);
         s.game->messageView->Show(Tag(s, "OpponentsTurn"), 60.0f);
         s.opponent->timerView.Show(20.0f);
       }},
      {"opponent", "with-avatar",
       [](UIScreenSet& s) {
         Online(s, 23, 0);
         s.opponent->SetAvatar(SampleAvatar());
         s.game->messageView->Show(Tag(s, "OpponentsTurn"), 60.0f);
         s.opponent->timerView.Show(3.0f);
       },
       0.8f},
      {"pause", "with-restart",
       [](UIScreenSet& s) {
         s.game->Show(false);
         s.game->SetShowMenuButton(true);
         // Titles and selected tab are set before the screen is shown.
         SoundTabs(s, 2);
         s.pause->Show([](UIPauseScreen::Command) {}, true);
       }},
      {"pause", "without-restart",
       [](UIScreenSet& s) {
         s.game->Show(false);
         SoundTabs(s, 0);
         s.pause->Show([](UIPauseScreen::Command) {}, false);
       }},
      {"waiting", "searching", [](UIScreenSet& s) { s.waiting->Show(Tag(s, "Searching"), [] {}); }, 0.8f},
      {"waiting", "searching-no-cancel", [](UIScreenSet& s) { s.waiting->Show(Tag(s, "Waiting")); }, 0.4f},
      {"waiting", "countdown",
       [](UIScreenSet& s) {
         // The countdown is shown over a search already on the same screen, so this state also
         // covers the change from one to the other.
         s.waiting->Show(Tag(s, "Searching"), [] {});
         s.waiting->Show(Tag(s, "MatchStarts"), 3.0f, 1, 3);
       }},
      {"waiting", "plain", [](UIScreenSet& s) { s.waiting->Show(); }},
      {"waiting", "money-search",
       [](UIScreenSet& s) {
         // This entry settles for 12.4 seconds, much longer than the others, so the picture shows
         // a search that has been going on for a while.
         s.waiting->Show(Tag(s, "Searching"), [] {});
         s.waiting->SetBet("25K");
       },
       12.4f},
      {"waiting", "friend-host",
       [](UIScreenSet& s) {
         s.waiting->Show(Tag(s, "Waiting"), [] {});
         s.waiting->ShowInvitation("eu=NLQZLw5eMcJ7Z6FZZRg4");
       },
       1.2f},
      {"waiting", "friend-host-copied",
       [](UIScreenSet& s) {
         s.waiting->Show(Tag(s, "Waiting"), [] {});
         s.waiting->ShowInvitation("eu=NLQZLw5eMcJ7Z6FZZRg4");
         // Follows ShowInvitation, so the copied notice comes on top of the same state as in
         // "friend-host".
         s.waiting->ShowCopied();
       },
       1.2f},
      {"confirm-dialog", "quit",
       [](UIScreenSet& s) {
         s.game->Show(false);
         s.confirmDialog->Show(s.game, Tag(s, "Quit"), Tag(s, "QuitDialog"), [](bool) {});
       }},
      {"confirm-screen", "quit",
       [](UIScreenSet& s) { s.confirmScreen->Show(Tag(s, "Quit"), Tag(s, "QuitDialog"), [](bool) {}); }},
      {"message", "player-left",
       [](UIScreenSet& s) { s.message->Show(Tag(s, "Message"), Tag(s, "PlayerLeft"), [] {}); }},
      {"processing", "working", [](UIScreenSet& s) { s.processing->Show(Tag(s, "Processing")); }},
      {"notification", "banner",
       [](UIScreenSet& s) {
         s.game->Show(false);
         s.notification->Show(Tag(s, "PlayerLeft"), 60.0f);
       }},
      {"leaderboard", "top-and-own-row", [](UIScreenSet& s) { s.leaderboard->Show(SampleBoard(20, 57, false)); }},
      {"leaderboard", "player-in-top", [](UIScreenSet& s) { s.leaderboard->Show(SampleBoard(20, 3, false)); }},
      {"leaderboard", "long-names", [](UIScreenSet& s) { s.leaderboard->Show(SampleBoard(20, 0, true)); }},
      {"leaderboard", "empty", [](UIScreenSet& s) { s.leaderboard->Show(SampleBoard(0, 0, false)); }},
      {"notification", "banner-long",
       [](UIScreenSet& s) {
         s.game->Show(false);
         s.notification->Show(LongDelay(s), 60.0f);
       }},
  };
}

}  // namespace dd
