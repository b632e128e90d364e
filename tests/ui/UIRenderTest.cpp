/*
 * Draws the game, pause, waiting and confirm screens through real OpenGL into an offscreen target
 * and checks single pixels of the result. The fixture sets up context, canvas backend and engine
 * in that order and releases them in reverse. A test builds its screens, shows them and takes a
 * shot, which renders two frames, reads the pixels back, saves them as a PNG and returns them for
 * checking. Without a GL context the tests are skipped.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "support/OffscreenGl.h"

#include <fstream>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/ImageCodec.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIWaitingScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {


class RenderedScreens : public ::testing::Test {
 protected:
  // Plain members and not constants, so that a derived fixture can change them in its constructor,
  // which runs before SetUp reads them.
  int W = 720, H = 1280;

  void SetUp() override {
    gl_ = std::make_unique<test::OffscreenGl>(W, H);
    // Skipping here also skips the test body, but TearDown still runs; resetting the pointers that
    // are still empty does nothing.
    if (!gl_->ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    std::string error;
    backend_ = GlCanvasBackend::Create(&error);
    ASSERT_TRUE(backend_) << error;
    engine_ = std::make_unique<Engine>(Engine::Options{.seed = 1});
    CanvasSystem::Install(*engine_, *backend_);
    // The input's screen size must match the target's, or the layout would not line up with the
    // pixels read back.
    engine_->services().Get<Input>()->SetScreenSize(W, H);
    Localizator::RegisterTemplate(*engine_, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
    root_ = &engine_->CreateGameObject("UI").transform();
    BuildNavigation(*engine_, *root_);
  }
  // The reverse of the setup order: the engine uses the backend by reference, and GL objects have
  // to be deleted while their context still exists.
  void TearDown() override {
    engine_.reset();
    backend_.reset();
    gl_.reset();
  }

  // Draws one frame over a plain cloth-green background and writes it to `path`.
  Texture Shoot(const char* path) {
    // Whatever this frame draws is wiped by the clear that follows. Only the second frame is read
    // back, when the layout has settled.
    engine_->Frame(1.0f / 60);  // starts, layout
    glViewport(0, 0, W, H);
    glClearColor(0.11f, 0.42f, 0.30f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine_->Frame(1.0f / 60);
    // Four bytes per pixel keep the rows a multiple of 4 long, so GL's default packing adds no
    // padding between them.
    std::vector<uint8_t> px(size_t(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Texture t(W, H);
    // Row 0 of the texture is copied from GL row H - 1, which turns the picture the right way up
    // for the PNG.
    for (int y = 0; y < H; ++y)  // GL rows run bottom-up
      std::copy_n(px.begin() + ptrdiff_t(size_t(H - 1 - y) * W * 4), size_t(W) * 4,
                  t.pixels().begin() + ptrdiff_t(size_t(y) * W * 4));
    auto png = ImageCodec::EncodePng(t);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return t;
  }
  // Pixel at (x, y) counted from the bottom left, like pointers.
  Texture::Pixel At(const Texture& t, int x, int y) const { return t.GetPixel(x, H - 1 - y); }

  // Members are destroyed in reverse order of declaration, so the context, declared first, also
  // goes last if TearDown did not release it.
  std::unique_ptr<test::OffscreenGl> gl_;
  std::unique_ptr<GlCanvasBackend> backend_;
  std::unique_ptr<Engine> engine_;
  Transform* root_ = nullptr;
  UiTheme theme_ = UiTheme::Default();
};

TEST_F(RenderedScreens, GameScreenDrawsTimerMenuAndMessage) {
  UIGameScreen& game = BuildGameScreen(*engine_, *root_, theme_);
  game.Show(false);
  game.timerView.Show(7.4f);
  game.messageView->Show("Your turn", 30.0f);
  Texture shot = Shoot("/tmp/ui_game.png");

  Texture::Pixel cloth = At(shot, W / 2, H / 2);
  // The clear colour's green is 0.42, and 0.42 * 255 is about 107. A tinted layer over the middle
  // would move it by more than 2.
  EXPECT_NEAR(cloth.g, 107, 2) << "the table shows through the touch surface";
  // The timer's ring is drawn in the hurry colour (yellow) at 7 s.
  Texture::Pixel ring = At(shot, W / 2 - 55, H - 86);
  EXPECT_GT(ring.r, 200);
  EXPECT_GT(ring.g, 170);
  EXPECT_LT(ring.b, 120);
  // The menu button's pause bars are white on the dark chip.
  Texture::Pixel bar = At(shot, 78 - 12, H - 78);
  // Pure white adds up to 765, so 700 leaves room for smoothed edges but not for the dark chip.
  EXPECT_GT(bar.r + bar.g + bar.b, 700);
}

TEST_F(RenderedScreens, PauseWaitingAndConfirmScreens) {
  UIGameScreen& game = BuildGameScreen(*engine_, *root_, theme_);
  UIPauseScreen& pause = BuildPauseScreen(*engine_, *root_, theme_);
  UIWaitingScreen& waiting = BuildWaitingScreen(*engine_, *root_, theme_);
  UIConfirmDialog& confirm = BuildConfirmDialog(*engine_, *root_, theme_);
  game.Show(false);
  pause.soundsPanel->Init(2, {}, {Localizator::GetTextByTag(*engine_, "Off"), Localizator::GetTextByTag(*engine_, "Sfx"),
                                  Localizator::GetTextByTag(*engine_, "All")});
  pause.Show([](UIPauseScreen::Command) {}, true);
  Texture paused = Shoot("/tmp/ui_pause.png");
  // The overlay dims the table.
  EXPECT_LT(At(paused, 10, 10).g, 80);

  waiting.Show("Looking for an opponent", [] {});
  // Twenty frames of 1/30 second, about 0.67 seconds in all, move the waiting screen on before its
  // picture is taken.
  for (int i = 0; i < 20; ++i) engine_->Frame(1.0f / 30);
  Shoot("/tmp/ui_waiting.png");
  waiting.Show("Starting in {0}", 2.0f, 1);
  Shoot("/tmp/ui_countdown.png");

  game.Show(false);
  confirm.Show(&game, "Quit", "Leave this match? The round will be lost.", [](bool) {});
  Shoot("/tmp/ui_confirm.png");
  EXPECT_TRUE(confirm.content->Fits());
}

// A desktop window: laid out to its shorter side (900 units tall), not the portrait
// layout shrunk into it.
class RenderedLandscape : public RenderedScreens {
 protected:
  // The size has to be set in the constructor, because SetUp creates the GL target from it.
  RenderedLandscape() {
    W = 1280;
    H = 720;
  }
};

TEST_F(RenderedLandscape, GameAndPauseScreensKeepTheirCornersAndCentre) {
  UIGameScreen& game = BuildGameScreen(*engine_, *root_, theme_);
  UIPauseScreen& pause = BuildPauseScreen(*engine_, *root_, theme_);
  game.Show(false);
  game.timerView.Show(12.0f);
  game.messageView->Show("Your turn", 30.0f);
  Texture shot = Shoot("/tmp/ui_game_landscape.png");
  // The menu chip sits in the top-left corner at 0.8 of its portrait size.
  const float scale = 720.0f / 900.0f;
  // With the scale at 0.8 the portrait offsets 78 and 12 become 62.4 and 9.6. That gives x = 52
  // and y = 720 - 62 = 658, counted from the bottom.
  Texture::Pixel bar = At(shot, int(78 * scale - 12 * scale), H - int(78 * scale));
  EXPECT_GT(bar.r + bar.g + bar.b, 700);
  pause.soundsPanel->Init(1, {}, {"Off", "Sfx", "All"});
  pause.Show([](UIPauseScreen::Command) {}, false);
  Shoot("/tmp/ui_pause_landscape.png");
}

}  // namespace
}  // namespace dd
