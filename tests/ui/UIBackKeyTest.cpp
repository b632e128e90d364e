#include "UiFixture.h"
#include "platform/canvas/Canvas.h"
#include "ui/UICanvasController.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIGameScreen.h"
#include "ui/UIPauseScreen.h"

namespace dd {
namespace {

class BackScreen : public UICanvasController {
 public:
  int backs = 0;
  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override { ++backs; }
};

// How the key's two edges fall on frames.
enum class Timing { OneFrame, TwoFrames };

class BackKeyRouting : public UiFixture {
 protected:
  BackScreen& MakeScreen(const char* name) {
    GameObject& go = engine.CreateGameObject(name, &root);
    go.AddComponent<Canvas>().SetEnabled(false);
    auto& s = go.AddComponent<BackScreen>();
    s.rootControler = &navigation;
    return s;
  }
  void Press(Timing timing) {
    input.Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
    if (timing == Timing::TwoFrames) Frame();
    input.Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
    Frame();
  }
};

// A dialog whose answer closes it must not hand the same press to the screen below,
// whichever was built first, whether the dialog has an owner, and however the edges
// fall on frames.
TEST_F(BackKeyRouting, OnePressAnswersTheDialogOnly) {
  struct Case {
    bool dialogFirst;
    bool owned;
    Timing timing;
  };
  const Case cases[] = {
      {false, true, Timing::OneFrame}, {true, true, Timing::OneFrame},   {false, false, Timing::OneFrame},
      {true, false, Timing::OneFrame}, {false, true, Timing::TwoFrames}, {true, false, Timing::TwoFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dialog built first " << c.dialogFirst << ", owned " << c.owned
                                      << ", two frames " << (c.timing == Timing::TwoFrames));
    UIConfirmDialog* dialog = c.dialogFirst ? &BuildConfirmDialog(engine, root, theme) : nullptr;
    BackScreen& menu = MakeScreen("Menu");
    if (!dialog) dialog = &BuildConfirmDialog(engine, root, theme);
    menu.Show();
    Frame();
    std::vector<bool> answers;
    UIConfirmDialog& d = *dialog;
    d.Show(c.owned ? &menu : nullptr, "Quit?", "Leave?", [&](bool yes) {
      answers.push_back(yes);
      d.Close();
    });
    Frame();
    Press(c.timing);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(d.show());
    EXPECT_EQ(menu.backs, 0) << "the press that answered the dialog reached the screen too";
    Press(c.timing);
    EXPECT_EQ(menu.backs, 1) << "the next press belongs to the screen";
    EXPECT_EQ(answers.size(), 1u);
    menu.Close();
    menu.gameObject().SetActive(false);
    d.gameObject().SetActive(false);
  }
}

TEST_F(BackKeyRouting, OpenDialogWithoutOwnerBlocksEveryScreenBelowIt) {
  BackScreen& menu = MakeScreen("Menu");
  UIConfirmDialog& dialog = BuildConfirmDialog(engine, root, theme);
  BackScreen& later = MakeScreen("Later");  // made after the dialog, still drawn below it
  later.rootControler = nullptr;
  menu.Show();
  later.SetShow(true);
  int answers = 0;
  dialog.Show(nullptr, "T", "M", [&](bool) { ++answers; });
  Frame();
  input.Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
  Frame();
  // Closed by other means while the key is held: the screens were covered when the
  // press began, so its release is nobody's.
  dialog.Close();
  input.Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
  Frame();
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(menu.backs + later.backs, 0);
  dialog.Show(nullptr, "T", "M", [&](bool) { ++answers; });
  Press(Timing::OneFrame);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(menu.backs + later.backs, 0);
}

// Of two shown screens that both answer the key, only the one drawn on top takes it.
TEST_F(BackKeyRouting, OnlyTheTopMostOfTwoShownScreensTakesThePress) {
  for (bool topFirst : {false, true}) {
    SCOPED_TRACE(topFirst ? "top built first" : "top built last");
    BackScreen& a = MakeScreen("A");
    BackScreen& b = MakeScreen("B");
    BackScreen& top = topFirst ? a : b;
    BackScreen& bottom = topFirst ? b : a;
    top.canvas->sortingOrder = 30;
    for (BackScreen* s : {&a, &b}) {
      s->rootControler = nullptr;  // two stacks' tops at once
      s->SetShow(true);
    }
    Press(Timing::OneFrame);
    EXPECT_EQ(top.backs, 1);
    EXPECT_EQ(bottom.backs, 0);
    a.gameObject().SetActive(false);
    b.gameObject().SetActive(false);
  }
}

// Down, up and down again in one frame, then up: two presses, each counted once.
TEST_F(BackKeyRouting, EveryPressCountsOnceHoweverTheEdgesBunch) {
  BackScreen& s = MakeScreen("S");
  s.Show();
  Frame();
  using K = InputEvent::Kind;
  input.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));
  input.Push(InputEvent::Key(K::KeyUp, KeyCode::Escape));
  input.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));
  Frame();
  EXPECT_EQ(s.backs, 1);
  Frame();
  input.Push(InputEvent::Key(K::KeyUp, KeyCode::Escape));
  Frame();
  EXPECT_EQ(s.backs, 2);
  Frame();
  EXPECT_EQ(s.backs, 2);
}

// The game screen opens the pause menu as the match driver does; a very short tap
// (both edges in one frame) must leave the menu open rather than resume at once.
TEST_F(BackKeyRouting, ShortTapOpensThePauseMenuEveryTime) {
  for (bool pauseFirst : {false, true}) {
    SCOPED_TRACE(pauseFirst ? "pause built first" : "game built first");
    UIPauseScreen* pause = pauseFirst ? &BuildPauseScreen(engine, root, theme) : nullptr;
    UIGameScreen& game = BuildGameScreen(engine, root, theme);
    if (!pause) pause = &BuildPauseScreen(engine, root, theme);
    int resumes = 0;
    auto token = game.onMenuClicked.Subscribe([&] {
      pause->Show([&](UIPauseScreen::Command command) {
        if (command == UIPauseScreen::Command::Resume) ++resumes;
        game.Show(false);
      });
    });
    game.Show(false);
    Frame();
    int opened = 0;
    for (int tap = 0; tap < 12; ++tap) {
      Press(Timing::OneFrame);
      if (pause->show()) ++opened;
      EXPECT_EQ(resumes, tap) << "the tap that opened the menu also resumed";
      Press(Timing::OneFrame);  // the next tap resumes
      EXPECT_FALSE(pause->show());
    }
    EXPECT_EQ(opened, 12);
    EXPECT_EQ(resumes, 12);
    game.onMenuClicked.Unsubscribe(token);
    navigation.Pop();
    game.gameObject().SetActive(false);
    pause->gameObject().SetActive(false);
  }
}

}  // namespace
}  // namespace dd
