/*
 * Draws small scenes and judges the result by its pixels: where the disc lands, where its shadow
 * falls, how quality levels change the picture, and what render targets and screen captures hold.
 * The fixture opens a window, installs a renderer on the engine, and points a camera at a disc on
 * a table with a render texture as its target. A test then steps the engine by a frame, reads the
 * texture back and looks up the pixel under a world point. The last test needs no window: it
 * installs the renderer with a null one and checks draw counts, clearing and the quality listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/storage/ImageCodec.h"

namespace dd {
namespace {

// A lit disc on a table seen from above at an angle, drawn through OpenGL on SDL's
// offscreen driver. Skipped where no GL context can be made.
class RenderedFrameTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;
  static constexpr float kRadius = 0.6f, kHeight = 0.3f;

  // GTEST_SKIP returns from here and the test body is not run, but TearDown still is. The pointers
  // below the skip are then null, which is why TearDown tests camera before using it.
  void SetUp() override {
    std::string error;
    window = Window::Open({.title = "test", .width = kW, .height = kH}, &error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    renderer = Renderer::Install(engine, window.get());
    // A low key light from -x so that the shadow falls clearly to +x of the disc.
    renderer->lighting().keyDirection = {1.0f, -0.8f, 0.0f};
    renderer->lighting().vignette = 0.0f;

    auto table = MeshBuilder::MakeTable();
    cloth = std::make_shared<Material>(Material{.color = Color::white(), .specular = 0.05f, .rim = 0.0f});
    AddRenderer("Cloth", std::make_shared<Mesh>(table.cloth), cloth, {0, 0, 0});
    disc = std::make_shared<Material>(Material{.color = {0.8f, 0.1f, 0.08f, 1}});
    // The disc mesh is centred on its own origin, so raising it by half its height, 0.15, rests it
    // on the cloth at y = 0 and puts its top at kHeight.
    discObject = &AddRenderer("Disc", std::make_shared<Mesh>(MeshBuilder::Disc(kRadius, kHeight, 0.06f)), disc,
                              {0, kHeight * 0.5f, 0});

    GameObject& cam = engine.CreateGameObject("Camera");
    cam.transform().SetPosition({0, 5, -3.5f});
    cam.transform().LookAt({0, 0, 0});
    camera = &cam.AddComponent<Camera>();
    camera->fieldOfView = 40;
    target = std::make_unique<RenderTexture>(kW, kH);
    camera->targetTexture = target.get();
  }
  // The camera holds a raw pointer to the target and lives on in the engine, so the pointer is
  // cleared before the target is freed. The target and the renderer go while the window they were
  // made with is still open.
  void TearDown() override {
    if (camera) camera->targetTexture = nullptr;
    target.reset();
    renderer.reset();
  }

  GameObject& AddRenderer(const char* name, std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> m,
                          Vector3 at) {
    GameObject& go = engine.CreateGameObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
    return go;
  }

  Texture Frame() {
    engine.Frame(1.0f / 60);
    return target->ReadPixels();
  }
  // The picture's pixel under a world point (screen origin bottom left, rows top first).
  Texture::Pixel At(const Texture& t, Vector3 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    // Flips y, as screen y grows upwards while rows grow downwards. In a picture 240 high, a
    // screen y of 0.4 gives row 239 and 239.4 gives row 0. Nothing is clamped, so the world point
    // must project inside the picture.
    return t.GetPixel(static_cast<int>(s.x), t.height() - 1 - static_cast<int>(s.y));
  }
  // The weights add up to 10 and the sum is not divided, so values run from 0 to 2550. That is
  // enough here, since they are only compared with each other.
  static int Luma(Texture::Pixel p) { return p.r * 3 + p.g * 6 + p.b; }

  Engine engine{Engine::Options{.seed = 1}};
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  // The renderers take these as pointers to const. Keeping the writable owners here lets a test
  // change a material after SetUp and see it in the next frame.
  std::shared_ptr<Material> cloth, disc;
  GameObject* discObject = nullptr;
  Camera* camera = nullptr;
  std::unique_ptr<RenderTexture> target;
};

TEST_F(RenderedFrameTest, DiscShowsWhereTheCameraSaysAndCastsItsShadowAwayFromTheLight) {
  Texture t = Frame();
  ASSERT_EQ(t.width(), kW);
  Texture::Pixel top = At(t, {0, kHeight, 0}), felt = At(t, {-2.0f, 0, 0.6f});
  EXPECT_GT(top.r, top.g + 60) << "the red disc is at its projected centre";
  EXPECT_GT(felt.g, felt.r + 40) << "the felt is green beside it";
  // Just past the rim on each side along the light: shadow downwind, light upwind.
  Texture::Pixel shade = At(t, {kRadius + 0.12f, 0, 0}), lit = At(t, {-(kRadius + 0.12f), 0, 0});
  // Integer form of "shade is below 80% of lit": with lit at 1000, shade must be under 800.
  EXPECT_LT(Luma(shade) * 100, Luma(lit) * 80) << "shadow " << Luma(shade) << " lit " << Luma(lit);

  // Without shadows that contrast goes: the darkness was the shadow, not the felt.
  engine.application().SetQualityLevel(1);
  EXPECT_FALSE(renderer->quality().shadows);
  Texture flat = Frame();
  Texture::Pixel shade1 = At(flat, {kRadius + 0.12f, 0, 0}), lit1 = At(flat, {-(kRadius + 0.12f), 0, 0});
  // The two sides must now agree to within a tenth of the lit one.
  EXPECT_LT(std::abs(Luma(shade1) - Luma(lit1)), Luma(lit1) / 10);
}

// The shader is built for the quality level's options: switching levels must rebuild
// it, and coming back must give the very same picture.
TEST_F(RenderedFrameTest, QualityLevelsSwitchTheShaderBothWays) {
  // Counts the pixels that are not equal. The loops use the size of a for both pictures, so both
  // must have the same size.
  auto differing = [](const Texture& a, const Texture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.GetPixel(x, y) == b.GetPixel(x, y) ? 0 : 1;
    return n;
  };
  engine.application().SetQualityLevel(1);
  ASSERT_TRUE(renderer->quality().specular);
  Texture shiny = Frame();
  engine.application().SetQualityLevel(0);
  ASSERT_FALSE(renderer->quality().specular);
  Texture flat = Frame();
  engine.application().SetQualityLevel(1);
  Texture again = Frame();
  EXPECT_GT(differing(shiny, flat), 100) << "quality 0 draws without highlights";
  EXPECT_EQ(differing(shiny, again), 0);
}

TEST_F(RenderedFrameTest, MultisamplingBlendsEdgesThatAreHardWithoutIt) {
  // Flat colours: every pixel is exactly felt or disc unless samples are blended.
  cloth->unlit = true;
  disc->unlit = true;
  cloth->color = {0.0f, 0.5f, 0.0f, 1};
  disc->color = {1.0f, 0.0f, 0.0f, 1};
  camera->transform().SetPosition({0, 6, 0});
  // The camera looks straight down, so the up vector has to be a horizontal one: a vertical up
  // would be parallel to the view and leave the roll undefined.
  camera->transform().LookAt({0, 0, 0}, Vector3::forward());
  auto mixed = [](const Texture& t) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        Texture::Pixel p = t.GetPixel(x, y);
        // A pixel with one disc sample in four has red near 64, so it is neither full red nor zero
        // red and counts as mixed. The felt is known by its red alone, because its green of 0.5
        // may round to 127 or 128.
        bool discPx = p.r == 255 && p.g == 0, feltPx = p.r == 0;
        if (!discPx && !feltPx) ++n;
      }
    return n;
  };
  engine.application().SetQualityLevel(1);
  EXPECT_EQ(renderer->quality().msaaSamples, 1);
  EXPECT_EQ(mixed(Frame()), 0);
  engine.application().SetQualityLevel(6);
  EXPECT_EQ(renderer->quality().msaaSamples, 4);
  Texture t = Frame();
  int edge = mixed(t);
  EXPECT_GT(edge, 20) << "the disc's outline should be smoothed";
  // The bound is 320 * 240 / 20 = 3840 pixels.
  EXPECT_LT(edge, kW * kH / 20) << "only the outline, not the whole picture";
}

TEST_F(RenderedFrameTest, ScreenFrameReadsBackAsPng) {
  camera->targetTexture = nullptr;
  engine.Frame(1.0f / 60);
  // Aims at the centre of the disc's top, so the disc covers the middle pixel whatever size the
  // window's drawable has.
  camera->transform().LookAt({0, kHeight, 0});
  engine.Frame(1.0f / 60);
  std::vector<uint8_t> png = renderer->CaptureScreenPng();
  auto decoded = ImageCodec::DecodeImage(png);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->width(), window->drawableWidth());
  ASSERT_EQ(decoded->height(), window->drawableHeight());
  Texture::Pixel centre = decoded->GetPixel(decoded->width() / 2, decoded->height() / 2);
  EXPECT_GT(centre.r, centre.g + 60);
}

TEST_F(RenderedFrameTest, TextureShowsOnlyTheLatestRender) {
  Frame();
  // The same target is drawn again without the disc, so red left under the origin could come only
  // from the first frame.
  discObject->SetActive(false);
  Texture t = Frame();
  Texture::Pixel where = At(t, {0, 0, 0});
  EXPECT_GT(where.g, where.r) << "the disc drawn before must not linger";
  target->DiscardContents();
  // Discarded contents read as transparent black, while the texture keeps a non-zero id.
  EXPECT_EQ(target->ReadPixels().GetPixel(kW / 2, kH / 2), (Texture::Pixel{0, 0, 0, 0}));
  EXPECT_NE(target->textureId(), 0u);
}

TEST(NullRendererTest, CountsDrawsAndFillsTargetsWithoutADevice) {
  Engine engine{Engine::Options{.seed = 1}};
  auto renderer = Renderer::Install(engine, nullptr);
  EXPECT_FALSE(renderer->hasDevice());
  EXPECT_EQ(engine.services().Get<Renderer>(), renderer.get());
  auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  auto material = std::make_shared<Material>();
  // Two boxes lie in layer 0 and one in layer 5. The culling mask below has just bit 0 set, so two
  // draw calls are expected out of three boxes.
  for (int layer : {0, 0, 5}) {
    GameObject& go = engine.CreateGameObject("Box");
    go.SetLayer(layer);
    go.AddComponent<MeshRenderer>(mesh, material);
  }
  GameObject& cam = engine.CreateGameObject("Camera");
  Camera& camera = cam.AddComponent<Camera>();
  camera.cullingMask = 1 << 0;
  camera.backgroundColor = {0, 0, 1, 1};
  RenderTexture rt(8, 4);
  camera.targetTexture = &rt;
  engine.Frame(1.0f / 60);
  EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
  EXPECT_EQ(rt.ReadPixels().GetPixel(3, 2), (Texture::Pixel{0, 0, 255, 255}));
  EXPECT_TRUE(renderer->CaptureScreenPng().empty());
  // The texture is a local declared after the engine and dies before it, so the camera must not be
  // left pointing at it.
  camera.targetTexture = nullptr;

  // Quality follows the application, and an earlier listener still hears it.
  renderer.reset();
  int heard = -1;
  // The listener is set while no renderer is installed. Installing afterwards lets the renderer
  // chain to it; assigning it later would overwrite the renderer's own hook.
  engine.application().onQualityChanged = [&](int level) { heard = level; };
  renderer = Renderer::Install(engine, nullptr);
  engine.application().SetQualityLevel(2);
  EXPECT_EQ(renderer->quality().shadowMapSize, 1024);
  EXPECT_EQ(heard, 2);
  renderer.reset();
  // Destroying the renderer also takes it out of the engine's services, so a lookup finds null
  // rather than a dangling pointer.
  EXPECT_EQ(engine.services().Get<Renderer>(), nullptr);
  engine.application().SetQualityLevel(3);
  EXPECT_EQ(heard, 3) << "the old listener is restored";
}

}  // namespace
}  // namespace dd
