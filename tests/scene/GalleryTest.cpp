// The designers' gallery on SDL's offscreen driver: pictures land under their names at
// the asked size with the table behind the screens, and a text too big for its box is
// named in the report.
#include "scene/Gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/render/Window.h"
#include "platform/storage/ImageCodec.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIScreenSamples.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Exercises the gallery in two ways: Gallery::Render for the whole run that writes pictures into a
// folder, and Gallery::Scene for the layout report alone. The scene tests show one sample, call
// Settle, and expect Overflows to be empty; then they change one property, settle again and read
// the lines it causes. Settle has to come between a change and the next Overflows. Tests that draw
// are skipped when no window opens, and each test works in its own folder, emptied before and
// removed after.
class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    // The process id and the test's name keep tests running side by side from deleting each
    // other's pictures.
    dir = fs::temp_directory_path() / ("dd-gallery-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A window of the gallery's kind, or none when this machine has no GL.
  static std::unique_ptr<Window> OpenWindow(int w, int h) {
    std::string error;
    return Window::Open({.title = "gallery test", .width = w, .height = h}, &error);
  }

  static std::optional<Texture> Decode(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ImageCodec::DecodeImage(bytes);
  }

  fs::path dir;
};

TEST_F(GalleryTest, WritesTheChosenStatesAtBothSizesOverTheTable) {
  // This window is only a probe: it is a temporary, destroyed before Render is called.
  if (!OpenWindow(64, 64)) GTEST_SKIP() << "no GL context";
  Gallery::Options options;
  options.languages = {1};
  options.filter = [](const std::string& screen, const std::string& state) {
    return (screen == "game" && state == "turn-start") || (screen == "result" && state == "online-win");
  };
  std::ostringstream report;
  EXPECT_EQ(Gallery::Render(dir.string(), report, options), 0) << report.str();
  // One language, two chosen states and two orientations make 1 x 2 x 2 = 4 pictures.
  EXPECT_NE(report.str().find("4 pictures"), std::string::npos) << report.str();

  struct Expected {
    const char* file;
    int width, height;
  };
  for (Expected e :
       {Expected{"game-turn-start-ru-portrait.png", 720, 1280}, Expected{"game-turn-start-ru-landscape.png", 1280, 720},
        Expected{"result-online-win-ru-portrait.png", 720, 1280},
        Expected{"result-online-win-ru-landscape.png", 1280, 720}}) {
    auto picture = Decode(dir / e.file);
    ASSERT_TRUE(picture) << e.file;
    EXPECT_EQ(picture->width(), e.width) << e.file;
    EXPECT_EQ(picture->height(), e.height) << e.file;
    // rfind with position 0 can match only at the start, so this is a prefix test: the two game
    // pictures are sampled and the two result pictures are not.
    if (std::string(e.file).rfind("game", 0) == 0) {
      // The game screen leaves the middle to the table: the cloth is green there.
      Texture::Pixel cloth = picture->GetPixel(e.width / 2, e.height / 2);
      // Green has to lead red by more than 40, so a grey or nearly grey pixel fails: with red at
      // 60, green must be at least 101.
      EXPECT_GT(cloth.g, cloth.r + 40) << e.file;
      EXPECT_GT(cloth.g, cloth.b) << e.file;
    }
  }
  // Counts everything in the folder, so a stray file fails the test as well as an extra picture.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 4) << "only the chosen states";
}

TEST_F(GalleryTest, NamesATextThatDoesNotFitItsBox) {
  auto window = OpenWindow(720, 1280);
  if (!window) GTEST_SKIP() << "no GL context";
  std::string error;
  // The backend needs the window's GL context, so the window is opened first. Being declared in
  // the order window, canvas, scene, they are destroyed in reverse, and the scene never outlives
  // what it was given.
  auto canvas = GlCanvasBackend::Create(&error);
  ASSERT_TRUE(canvas) << error;
  Gallery::Scene scene(*window, *canvas, 0, [](Log::Level, const std::string&) {});
  for (const UIScreenSample& sample : UIScreenSamples())
    if (sample.screen == "pause" && sample.state == "with-restart") sample.show(scene.screens());
  scene.Settle(0.3f);
  // An empty report before the change means that the line found afterwards comes from the change.
  EXPECT_TRUE(scene.Overflows().empty());

  const std::string longTitle = "A pause title far too long for any panel, written by someone in a hurry";
  scene.screens().pause->header->SetText(longTitle);
  scene.Settle(0);
  auto lines = scene.Overflows();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PauseScreen/"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(longTitle + "\" does not fit"), std::string::npos) << lines[0];
  // The title was set as plain text, so the report has no localization tag to name; the untouched
  // header in the next test is reported with its tag, Pause.
  EXPECT_NE(lines[0].find("no tag"), std::string::npos) << lines[0];

  // A word wider than a tall narrow box wraps inside itself and still fits in height;
  // Japanese may wrap between any two characters.
  Text& header = *scene.screens().pause->header;
  RectTransform& box = header.rectTransform();
  // With both anchors on one point the size delta is the box's whole size, 120 by 600, and not an
  // amount added to the parent's.
  box.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  box.SetSizeDelta({120, 600});
  header.SetText("Unpausable");
  scene.Settle(0);
  lines = scene.Overflows();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Unpausable\" breaks a word across lines"), std::string::npos) << lines[0];
  // Eight characters without a space, in the same narrow box: a check that took every break
  // without a space for a broken word would report this text.
  header.SetText("\u4e00\u6642\u505c\u6b62\u4e00\u6642\u505c\u6b62");
  scene.Settle(0);
  EXPECT_TRUE(scene.Overflows().empty());
}

TEST_F(GalleryTest, NamesAnElementPastTheSafeAreaAndATextTooSmallToRead) {
  auto window = OpenWindow(1280, 720);
  if (!window) GTEST_SKIP() << "no GL context";
  std::string error;
  auto canvas = GlCanvasBackend::Create(&error);
  ASSERT_TRUE(canvas) << error;
  Gallery::Scene scene(*window, *canvas, 1, [](Log::Level, const std::string&) {});
  for (const UIScreenSample& sample : UIScreenSamples())
    if (sample.screen == "pause" && sample.state == "with-restart") sample.show(scene.screens());
  scene.Settle(0.3f);
  EXPECT_TRUE(scene.Overflows().empty());

  // Pushed half off the right edge: the panel and what is on it are named, not only texts.
  RectTransform& panel = *scene.screens().pause->background.transform;
  panel.SetAnchoredPosition({600, 0});
  scene.Settle(0);
  auto lines = scene.Overflows();
  // The number of lines is left open because the panel's children are named too; only the first is
  // fixed, and it has to be the panel itself.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("PauseScreen/Panel"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("leaves the safe area by"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("on the right"), std::string::npos) << lines[0];
  // Put back so that the font size is the only thing left to report; otherwise the single line
  // expected below would be joined by the panel's.
  panel.SetAnchoredPosition({0, 0});

  scene.screens().pause->header->fontSize = 20;  // 16 px at this window's 0.8 px a unit
  scene.Settle(0);
  lines = scene.Overflows();
  ASSERT_EQ(lines.size(), 1u);
  // At 0.8 px a unit the limit of 20 px is reached at a font size of 25, so 20 units fall short of
  // it.
  EXPECT_NE(lines[0].find("is drawn at 16 px, under 20"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("(tag Pause)"), std::string::npos) << lines[0];
}

TEST_F(GalleryTest, AFolderThatCannotBeMadeIsAFailureNotACrash) {
  fs::create_directories(dir);
  // A regular file stands where a parent folder is needed, so creating "pictures" beneath it fails
  // whatever the user's rights. The stream is a temporary, closed at the end of this statement, so
  // the file exists before Render runs.
  std::ofstream(dir / "file") << "x";
  std::ostringstream report;
  // There is no GL skip in this test, so the folder's failure has to be reported even on a machine
  // where no window can be opened.
  EXPECT_EQ(Gallery::Render((dir / "file" / "pictures").string(), report, {}), 1);
  EXPECT_NE(report.str().find("cannot make the folder"), std::string::npos) << report.str();
}

}  // namespace
}  // namespace dd
