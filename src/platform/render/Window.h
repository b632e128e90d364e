#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dd {

// The desktop window with its OpenGL 3.3 core context. Events that matter to the
// application (quit, pause on minimise or focus loss) are handed to a listener; all
// other SDL types stay inside this file pair.
class Window {
 public:
  struct Options {
    std::string title = "Disc Duel";
    int width = 1280;
    int height = 720;
  };

  // A size in screen coordinates (the drawable may have more pixels on a dense display).
  struct Area {
    int width = 0;
    int height = 0;
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnQuitRequested() {}
    virtual void OnPauseChanged(bool /*paused*/) {}
    virtual void OnFocusChanged(bool /*focused*/) {}
  };

  // None, with the reason in `error`, when no window or GL context can be had.
  static std::unique_ptr<Window> Open(const Options& options, std::string* error);
  // The first display's area without the task bars and docks; none without a display.
  static std::optional<Area> UsableDisplayArea();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollEvents(Listener& listener);
  void Clear(float r, float g, float b);
  void Present();
  // Makes this window's context the thread's current one again (after another was).
  void MakeCurrent();
  // The drawable's pixels, RGBA8, top row first.
  std::vector<uint8_t> ReadPixels(int* width, int* height) const;
  // The window's size as the player left it (resizing is allowed).
  Area size() const;
  int drawableWidth() const;
  int drawableHeight() const;
  std::string rendererName() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dd
