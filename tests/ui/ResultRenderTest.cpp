/*
 * Draws sample states of the result screen into an offscreen OpenGL target and checks two pixels
 * of each picture. One backend serves all samples, while each sample gets its own engine and
 * screen, so no screen state carries over between them. A sample is shown, stepped until it
 * settles, then drawn once more onto a freshly cleared target and read back.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "support/OffscreenGl.h"

#include <cstdlib>
#include <fstream>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/ImageCodec.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIResultScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// Renders each sample state of the result screen; with DD_RESULT_PNG_DIR set, writes
// them there for a look.
TEST(ResultRender, SampleStatesDrawTheirPanelOnTheDimmedScreen) {
  const int W = 540, H = 960;
  test::OffscreenGl gl(W, H);
  if (!gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
  std::string error;
  auto backend = GlCanvasBackend::Create(&error);
  ASSERT_TRUE(backend) << error;
  const char* dir = std::getenv("DD_RESULT_PNG_DIR");
  const UiTheme theme = UiTheme::Default();
  for (const ResultScreenSample& sample : ResultScreenSamples()) {
    Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
    Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
    CanvasSystem::Install(engine, *backend);
    engine.services().Get<Input>()->SetScreenSize(W, H);
    UIResultScreen& screen = BuildResultScreen(engine, theme);
    engine.Frame(1.0f / 60);
    sample.show(screen);
    for (float t = 0; t < sample.settleSeconds; t += 1.0f / 30) engine.Frame(1.0f / 30);
    glViewport(0, 0, W, H);
    glClearColor(0.35f, 0.55f, 0.35f, 1);  // stands in for the table
    glClear(GL_COLOR_BUFFER_BIT);
    // Has to follow the clear: this frame draws the screen over the table colour that the pixel
    // checks look for.
    engine.Frame(1.0f / 60);
    Texture shot = test::OffscreenGl::ReadBack(W, H);
    // The corner shows the table through the dim; the centre is a card, not the table.
    const uint8_t* corner = &shot.pixels()[(size_t(H - 4) * W + 4) * 4];
    // Row 480, column 420, four bytes per pixel: 150 pixels to the side of the middle.
    const uint8_t* centre = &shot.pixels()[(size_t(H / 2) * W + W / 2 + 150) * 4];
    // Undimmed, the table's green would be 0.55 * 255, about 140; a value below 90 means the dim
    // covers it.
    EXPECT_LT(corner[1], 90) << sample.state;
    EXPECT_GT(corner[1], corner[0]) << sample.state << ": the table's green shows through";
    // The clear colour has equal red and blue, so more blue than red must come from something
    // drawn on top.
    EXPECT_GT(centre[2], centre[0]) << sample.state << ": a blue card covers the centre";
    if (dir) {
      auto png = ImageCodec::EncodePng(shot);
      std::ofstream(std::string(dir) + "/ui_result_" + sample.state + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
  }
}

}  // namespace
}  // namespace dd
