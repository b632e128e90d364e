#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "support/OffscreenGl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/services/HouseAdsProvider.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIAdBuilder.h"
#include "ui/UIAdOverlay.h"
#include "ui/UIAdSamples.h"
#include "ui/UIDailyRewardSamples.h"
#include "ui/UINavigationController.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenSamples.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// Relative luminance of an sRGB colour (channels 0..1).
double Luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// One rendered screen state with its shown texts: the frame as the player sees it and
// the same frame with every text switched off, which is what lies behind them.
class Shot {
 public:
  Shot(int w, int h) : w_(w), h_(h) {}
  std::vector<uint8_t> Render(Engine& engine) const {
    glViewport(0, 0, w_, h_);
    // A dark cloth green stands in for the table under the HUD.
    glClearColor(0.10f, 0.27f, 0.22f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine.Frame(0.0f);
    std::vector<uint8_t> px(size_t(w_) * size_t(h_) * 4);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;  // rows bottom-up, like canvas coordinates
  }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_;
  int h_;
};

struct Finding {
  std::string text;
  double contrast;
};

// Texts a player can read in this state: shown, not empty, and not lying under a
// dialog's or screen's backdrop drawn above their own canvas (those are dimmed on
// purpose and not meant to be read).
std::vector<Text*> ReadableTexts(Engine& engine, Transform& uiRoot) {
  CanvasSystem& system = *engine.services().Get<CanvasSystem>();
  std::vector<Canvas*> order = system.CanvasesInDrawOrder();
  auto rank = [&](Canvas* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  std::vector<Text*> texts;
  for (Text* text : uiRoot.gameObject().GetComponentsInChildren<Text>()) {
    Canvas* canvas = Canvas::RootOf(text->gameObject());
    if (!canvas || !canvas->enabled() || !text->isActiveAndEnabled() || text->text().empty()) continue;
    if (text->color.a <= 0.01f) continue;
    auto corners = text->rectTransform().GetWorldCorners();
    Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (Graphic* hit = system.Raycast(centre))
      if (Canvas* over = Canvas::RootOf(hit->gameObject()); over && rank(over) > rank(canvas)) continue;
    texts.push_back(text);
  }
  return texts;
}

// The contrast that nine in ten of the text's drawn pixels reach against what is
// behind them: a few edge pixels over a busy spot do not decide, a whole word on a
// background of nearly its own colour does.
double TextContrast(const Text& text, const std::vector<uint8_t>& with, const std::vector<uint8_t>& without,
                    const Shot& shot) {
  auto corners = text.rectTransform().GetWorldCorners();
  int x0 = std::max(0, int(std::floor(std::min(corners[0].x, corners[2].x))));
  int x1 = std::min(shot.w() - 1, int(std::ceil(std::max(corners[0].x, corners[2].x))));
  int y0 = std::max(0, int(std::floor(std::min(corners[0].y, corners[2].y))));
  int y1 = std::min(shot.h() - 1, int(std::ceil(std::max(corners[0].y, corners[2].y))));
  const double ink = Luminance(text.color.r, text.color.g, text.color.b);
  std::vector<double> ratios;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      size_t i = (size_t(y) * size_t(shot.w()) + size_t(x)) * 4;
      int diff = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                 std::abs(with[i + 2] - without[i + 2]);
      if (diff < 24) continue;  // not where the text drew
      double r = without[i] / 255.0, g = without[i + 1] / 255.0, b = without[i + 2] / 255.0;
      // A translucent text is seen mixed with what is behind it.
      double a = text.color.a;
      double seen =
          Luminance(text.color.r * a + r * (1 - a), text.color.g * a + g * (1 - a), text.color.b * a + b * (1 - a));
      ratios.push_back(Contrast(a >= 0.999 ? ink : seen, Luminance(r, g, b)));
    }
  if (ratios.empty()) return 21.0;  // drawn nowhere visible: covered by something above it
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 10];
}

struct Orientation {
  const char* name;
  int w;
  int h;
};

// A fresh scene per state, as the gallery builds it: every shared screen and the
// result screen under one root, in English.
class Scene {
 public:
  Scene(GlCanvasBackend& backend, const UiTheme& theme, Orientation o)
      : engine_(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {
    Localizator::RegisterTemplate(engine_, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
    CanvasSystem::Install(engine_, backend);
    engine_.services().Get<Input>()->SetScreenSize(o.w, o.h);
    root_ = &engine_.CreateGameObject("UI").transform();
    screens_ = UIScreenSet::Build(engine_, *root_, theme);
    result_ = &BuildResultScreen(engine_, theme, root_, screens_.navigation);
    ads_ = &HouseAdsProvider::Install(engine_, {.folder = DD_SOURCE_DIR "/assets/ads"});
    BuildAdOverlay(engine_, *root_, theme).Attach(*ads_);
    screens_.UpdateLocalization();
    engine_.Frame(1.0f / 60);
  }
  void Settle(float seconds) {
    for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 30) engine_.Frame(1.0f / 30);
  }
  Engine& engine() { return engine_; }
  Transform& root() { return *root_; }
  UIScreenSet& screens() { return screens_; }
  UIResultScreen& result() { return *result_; }
  HouseAdsProvider& ads() { return *ads_; }

 private:
  Engine engine_;
  Transform* root_ = nullptr;
  UIScreenSet screens_;
  UIResultScreen* result_ = nullptr;
  HouseAdsProvider* ads_ = nullptr;
};

// Every text shown in every sample state of every screen, in both orientations, is
// at least 4.5:1 against what is drawn behind it.
TEST(TextContrast, EveryShownTextReadsAgainstItsBackground) {
  constexpr double kMinimum = 4.5;
  const Orientation orientations[] = {{"portrait", 720, 1280}, {"landscape", 1280, 720}};
  test::OffscreenGl gl(1280, 1280);
  if (!gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
  std::string error;
  auto backend = GlCanvasBackend::Create(&error);
  ASSERT_TRUE(backend) << error;
  const UiTheme theme = UiTheme::Default();

  struct State {
    std::string name;
    float settle;
    std::function<void(Scene&)> show;
  };
  std::vector<State> states;
  for (UIScreenSample& s : UIScreenSamples())
    states.push_back({s.screen + "-" + s.state, s.settleSeconds, [show = s.show](Scene& sc) { show(sc.screens()); }});
  for (ResultScreenSample& s : ResultScreenSamples())
    states.push_back({"result-" + s.state, s.settleSeconds, [show = s.show](Scene& sc) { show(sc.result()); }});
  for (UIAdSample& s : UIAdSamples())
    states.push_back({"ads-" + s.state, s.settleSeconds, [show = s.show](Scene& sc) { show(sc.ads()); }});
  for (UIDailyRewardSample& s : UIDailyRewardSamples())
    states.push_back({s.screen + "-" + s.state, s.settleSeconds, [show = s.show, &theme](Scene& sc) {
                        UIDailyRewardSet set = UIDailyRewardSet::Build(sc.engine(), sc.root(), theme);
                        set.UpdateLocalization();
                        show(set);
                      }});

  int checked = 0;
  for (const Orientation& o : orientations)
    for (const State& state : states) {
      Scene scene(*backend, theme, o);
      state.show(scene);
      scene.Settle(state.settle);
      Shot shot(o.w, o.h);
      std::vector<Text*> texts = ReadableTexts(scene.engine(), scene.root());
      std::vector<uint8_t> with = shot.Render(scene.engine());
      for (Text* t : texts) t->SetEnabled(false);
      std::vector<uint8_t> without = shot.Render(scene.engine());
      for (Text* t : texts) t->SetEnabled(true);
      for (Text* t : texts) {
        double contrast = TextContrast(*t, with, without, shot);
        ++checked;
        EXPECT_GE(contrast, kMinimum) << o.name << " " << state.name << ": \"" << t->text() << "\" ("
                                      << t->gameObject().name() << ") reads at " << contrast << ":1";
      }
    }
  EXPECT_GT(checked, 100) << "the states show their texts";
}

}  // namespace
}  // namespace dd
