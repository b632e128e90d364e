#pragma once
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace dd {

class Engine;
class GlCanvasBackend;
class Renderer;
class Transform;
class UIResultScreen;
class Window;
struct UIMenuScreenSet;
struct UIOnlineScreenSet;
struct UIScreenSet;

// The designers' and translators' gallery: every screen in each of its sample states,
// in each language, drawn over the table on a real GL context and written as
// DIR/<screen>-<state>-<lang>-<size>.png. A text that does not fit its box or is too
// small to read, and anything drawn past the screen's safe area, is one report line
// naming the picture and the element.
class Gallery {
 public:
  struct Size {
    std::string name;
    int width = 0;
    int height = 0;
  };
  struct Options {
    std::vector<Size> sizes{{"portrait", 720, 1280}, {"landscape", 1280, 720}};
    std::vector<int> languages{0, 1, 2};
    // Which pictures to draw; none set: all of them.
    std::function<bool(const std::string& screen, const std::string& state)> filter;
  };
  // Short names of the text table's columns, as they appear in file names.
  static constexpr std::array<const char*, 3> kLanguageNames{"en", "ru", "ja"};

  // One picture's world in `window`: the table with both sides' checkers under the
  // camera as the game places it, and every screen built over it (all hidden), in
  // `language`. The window and the canvas backend must outlive it.
  class Scene {
   public:
    Scene(Window& window, GlCanvasBackend& canvas, int language, Log::Sink logSink = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine();
    Renderer& renderer();
    UIScreenSet& screens();
    UIResultScreen& result();
    UIMenuScreenSet& menus();
    UIOnlineScreenSet& online();
    // Where the screens are built, for a screen that a picture builds itself.
    Transform& uiRoot();
    // Steps the engine at 30 frames a second for about `seconds`, then draws one frame.
    void Settle(float seconds);
    // Every fault of what is shown (see UILayoutCheck), one line each: for a text
    // "<object path>: \"text\" <fault> (tag T)", for any other element
    // "<object path>: leaves the safe area by N px on the <side>".
    std::vector<std::string> Overflows() const;

   private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
  };

  // Draws every picture the options ask for. 0 when each was written and no text
  // overflowed; 1 otherwise (no GL context, a file not written, an overflow). Problems
  // and a closing summary go to `report`.
  static int Render(const std::string& dir, std::ostream& report, const Options& options);
};

// `--gallery DIR`: the whole gallery on SDL's offscreen driver unless another driver
// was asked for through SDL_VIDEODRIVER.
int RenderGallery(const std::string& dir, std::ostream& report);

}  // namespace dd
