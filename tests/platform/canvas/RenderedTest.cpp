/*
 * Renders canvases with the GL backend in an offscreen context and checks the pixels read back.
 * The context comes first, then the backend, then an engine with the canvas system installed on
 * that backend; the scene is built last and drawn in a single frame over a cleared background. One
 * test compares two whole pictures that differ just in starting atlas height, the other samples
 * points worked out from the layout. Both skip when there is no GL context.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <fstream>

#include "CanvasFixture.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/SpriteFactory.h"
#include "platform/canvas/Text.h"
#include "platform/storage/ImageCodec.h"
#include "support/OffscreenGl.h"

namespace dd {
namespace {

// A block of text with more glyphs than a small atlas holds, drawn by a font library
// whose atlas starts `atlasRows` tall; returns the picture and the atlas's final height.
Texture DrawManyGlyphs(int atlasRows, int* atlasHeight) {
  const int W = 640, H = 400;
  // Declared before the backend and the engine, so it is destroyed after them and the context
  // outlives whatever they hold.
  test::OffscreenGl gl(W, H);
  // An empty texture tells the caller that nothing could be drawn; *atlasHeight is then left as it
  // was.
  if (!gl.ok()) return {};
  std::string error;
  auto backend = GlCanvasBackend::Create(&error);
  if (!backend) return {};
  Engine engine(Engine::Options{.seed = 1});
  FontLibrary::Options options;
  options.atlasRows = atlasRows;
  // Put among the services before the canvas system is installed, so that the text is drawn with
  // this library and its starting height.
  FontLibrary& fonts = engine.services().Own(std::make_unique<FontLibrary>(nullptr, options));
  CanvasSystem::Install(engine, *backend);
  engine.services().Get<Input>()->SetScreenSize(W, H);
  GameObject& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  // The reference equals the screen size, so the scale is 1 and canvas units are pixels.
  canvasObject.AddComponent<CanvasScaler>().referenceResolution = {W, H};
  auto& go = engine.CreateGameObject("Block", &canvasObject.transform());
  go.AddComponent<RectTransform>().SetSizeDelta({float(W - 20), float(H - 20)});
  auto& text = go.AddComponent<Text>();
  std::u32string ideographs;
  // 150 different characters, U+4E00 to U+4E95: repeated ones could share a glyph and would not
  // fill the atlas.
  for (char32_t c = 0x4E00; c < 0x4E00 + 150; ++c) ideographs += c;
  std::string utf8;
  for (char32_t c : ideographs) {  // three UTF-8 bytes each in this block
    // U+4E00, for example, becomes E4 B8 80.
    utf8 += char(0xE0 | (c >> 12));
    utf8 += char(0x80 | ((c >> 6) & 0x3F));
    utf8 += char(0x80 | (c & 0x3F));
  }
  text.SetText("Disc Duel " + utf8);
  text.fontSize = 34;
  text.color = Color::white();
  glClearColor(0.1f, 0.1f, 0.3f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // One frame only: a second would draw everything from the atlas already grown and hide glyphs
  // read from the wrong rows.
  engine.Frame(1.0f / 60);
  *atlasHeight = fonts.atlas().height();
  return test::OffscreenGl::ReadBack(W, H);
}

// An atlas that starts small grows under the text being drawn in that very frame: what
// was placed before the growth still reads from the right rows.
TEST(RenderedCanvas, TextDrawnWhileTheAtlasGrowsLooksAsFromARoomyAtlas) {
  int smallHeight = 0, roomyHeight = 0;
  Texture grown = DrawManyGlyphs(64, &smallHeight);
  // Checked before the second rendering, which would come out empty for the same reason.
  if (grown.empty()) GTEST_SKIP() << "no GL context";
  Texture roomy = DrawManyGlyphs(2048, &roomyHeight);
  // Without growth both pictures would match trivially and the comparison would prove nothing.
  ASSERT_GT(smallHeight, 64) << "the block must outgrow the small atlas to show anything";
  EXPECT_EQ(roomyHeight, 2048) << "the roomy atlas had no need to grow";
  ASSERT_EQ(grown.width(), roomy.width());
  size_t differing = 0, lit = 0;
  // Compares every channel byte, so a difference in colour or alpha alone counts too.
  for (size_t i = 0; i < grown.pixels().size(); ++i) differing += grown.pixels()[i] != roomy.pixels()[i];
  // Steps by four bytes to read just the red channel. The background's red is about 26 of 255, so
  // values above 200 come from the white text; this rules out two equally blank pictures.
  for (size_t i = 0; i < roomy.pixels().size(); i += 4) lit += roomy.pixels()[i] > 200;
  EXPECT_GT(lit, 2000u) << "the glyphs were drawn";
  EXPECT_EQ(differing, 0u);
}

TEST(RenderedCanvas, PanelWithButtonLabelDrawsWhereLaidOut) {
  const int W = 480, H = 320;
  test::OffscreenGl gl(W, H);
  if (!gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
  std::string error;
  auto backend = GlCanvasBackend::Create(&error);
  ASSERT_TRUE(backend) << error;
  Engine engine(Engine::Options{.seed = 1});
  CanvasSystem& system = CanvasSystem::Install(engine, *backend);
  engine.services().Get<Input>()->SetScreenSize(W, H);

  GameObject& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<CanvasScaler>().referenceResolution = {W, H};
  // Places a child by its centre relative to the parent's centre, with y upwards. The returned
  // object still needs its Image or Text.
  auto make = [&](Transform& parent, const char* name, Vector2 pos, Vector2 size) -> GameObject& {
    auto& go = engine.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
  };
  // Centred on the 480 by 320 screen, the panel covers x 60 to 420 and y 40 to 280.
  GameObject& panel = make(canvasObject.transform(), "Panel", {0, 0}, {360, 240});
  auto& panelImage = panel.AddComponent<Image>();
  panelImage.sprite = SpriteFactory::GradientPanel(64, 64, 20, Color(0.27f, 0.45f, 0.85f), Color(0.16f, 0.25f, 0.6f));
  panelImage.type = Image::Type::Sliced;
  GameObject& title = make(panel.transform(), "Title", {0, 80}, {320, 50});
  auto& titleText = title.AddComponent<Text>();
  titleText.SetText("Disc Duel · Дуэль · 対戦");
  titleText.fontSize = 26;
  titleText.bold = true;
  titleText.color = Color::white();
  titleText.alignment = Text::Anchor::MiddleCenter;
  title.AddComponent<Outline>().effectDistance = {1.5f, -1.5f};
  // Its centre falls at (240, 110) from the lower left, so the button covers x 140 to 340 and y 78
  // to 142.
  GameObject& button = make(panel.transform(), "Button", {0, -50}, {200, 64});
  auto& buttonImage = button.AddComponent<Image>();
  buttonImage.sprite = SpriteFactory::RoundedRect(64, 64, 24);
  buttonImage.type = Image::Type::Sliced;
  buttonImage.color = Color(1.0f, 0.72f, 0.15f);
  button.AddComponent<Button>();
  GameObject& label = make(button.transform(), "Label", {0, 0}, {200, 64});
  auto& labelText = label.AddComponent<Text>();
  labelText.SetText("PLAY");
  labelText.fontSize = 30;
  labelText.bold = true;
  labelText.color = Color(0.35f, 0.18f, 0.02f);
  labelText.alignment = Text::Anchor::MiddleCenter;
  auto& coin = make(panel.transform(), "Coin", {-130, -50}, {48, 48}).AddComponent<Image>();
  coin.sprite = SpriteFactory::Coin(96);
  auto& star = make(panel.transform(), "Star", {130, -50}, {48, 48}).AddComponent<Image>();
  star.sprite = SpriteFactory::Star(96);
  star.color = Color(1, 0.9f, 0.3f);
  auto& timer = make(panel.transform(), "Timer", {130, 30}, {40, 40}).AddComponent<Image>();
  timer.sprite = SpriteFactory::Circle(80);
  timer.type = Image::Type::Filled;
  timer.fillOrigin = int(Image::Origin360::Top);
  timer.fillAmount = 0.7f;
  auto& gear = make(panel.transform(), "Gear", {-130, 30}, {40, 40}).AddComponent<Image>();
  gear.sprite = SpriteFactory::Gear(80);

  glClearColor(0.1f, 0.3f, 0.15f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  engine.Frame(1.0f / 60);
  Texture shot = test::OffscreenGl::ReadBack(W, H);
  auto png = ImageCodec::EncodePng(shot);
  // Kept for looking at by eye; no check depends on the file.
  std::ofstream("/tmp/canvas_preview.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  EXPECT_LE(backend->lastDrawCalls(), 12) << "batches share textures";

  // Picture rows count from the top while the layout counts from the bottom, so y is flipped: 0
  // reads row 319.
  auto at = [&](int x, int yFromBottom) { return shot.GetPixel(x, H - 1 - yFromBottom); };
  Texture::Pixel scene = at(5, 5);
  // The clear colour in bytes: 0.3 of 255 is 76.5 and 0.15 is 38.25, hence the tolerance of 1.
  EXPECT_NEAR(scene.g, 77, 1) << "the cleared scene shows around the panel";
  EXPECT_NEAR(scene.b, 38, 1);
  // Ten pixels inside the button's left edge, clear of the centred label; the orange there is
  // about (255, 184, 38).
  Texture::Pixel buttonEdge = at(W / 2 - 90, H / 2 - 50);
  EXPECT_GT(buttonEdge.r, 230);
  EXPECT_LT(buttonEdge.b, 80);
  // The label darkens some pixels of the button's middle.
  int dark = 0;
  // Walks 80 pixels along the button's middle row. The label's red is about 89 and the button's
  // 255, so a value below 150 belongs to a letter.
  for (int x = W / 2 - 40; x < W / 2 + 40; ++x)
    if (at(x, H / 2 - 50).r < 150) ++dark;
  EXPECT_GT(dark, 5);
  // Corners of the panel are rounded: its very corner pixel is the scene.
  Texture::Pixel corner = at(W / 2 - 180, H / 2 - 120);
  // The panel's blues are about 153 and 217 and the scene's is 38, so a value below 100 means the
  // panel left this pixel open.
  EXPECT_LT(corner.b, 100);
  (void)system;
}

}  // namespace
}  // namespace dd
