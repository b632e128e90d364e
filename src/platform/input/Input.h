#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/math/Rect.h"

namespace dd {

class Log;

// The input state of one engine for the current frame: the pointer and key events
// that arrived since the last frame (in arrival order, made consistent), the held
// pointers, the back key's edges, and the screen's size, dpi and safe area. Events
// are queued from anywhere (the SDL pump, tests) and applied once per frame.
class Input {
 public:
  struct Pointer {
    int id = 0;
    Vector2 position;
  };
  // Desktop monitors that report nothing are most likely near this density.
  static constexpr float kFallbackDpi = 96.0f;

  explicit Input(const Log* log = nullptr) : log_(log) {}

  // Thread-safe; takes effect at the next BeginFrame.
  void Push(const InputEvent& event);
  // Applies the queue; runs once per frame number, so several systems may call it.
  void BeginFrame(int64_t frame);

  // This frame's events: a down for an id already held becomes a move, ups and moves
  // of pointers not held are dropped (except the mouse hovering), and focus loss
  // cancels every held pointer.
  const std::vector<InputEvent>& events() const { return events_; }
  const std::vector<Pointer>& pointers() const { return held_; }
  bool IsHeld(int pointerId) const;
  // Where the mouse was last seen (it hovers without being held).
  Vector2 mousePosition() const { return mouse_; }

  bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
  bool GetKey(KeyCode key) const { return keyHeld_[Index(key)]; }
  bool backKeyDown() const { return GetKeyDown(KeyCode::Escape); }
  bool backKeyUp() const { return GetKeyUp(KeyCode::Escape); }
  bool focused() const { return focused_; }

  // ---- screen -----------------------------------------------------------------------
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetScreenSize(int width, int height);
  // Never 0: a display that reports nothing usable gives the fallback, said once.
  float dpi() const { return dpi_; }
  void SetReportedDpi(float reported);
  // The whole screen unless a platform (or a test) says otherwise.
  Rect safeArea() const;
  void SetSafeArea(Rect area) { safeArea_ = area; safeAreaSet_ = true; }
  void ClearSafeArea() { safeAreaSet_ = false; }

 private:
  static constexpr int kKeys = 1;
  static int Index(KeyCode key) { return static_cast<int>(key); }
  void Apply(const InputEvent& e);
  void CancelHeld();
  std::vector<Pointer>::iterator FindHeld(int id);

  const Log* log_;
  std::mutex queueMutex_;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> events_;
  std::vector<Pointer> held_;
  Vector2 mouse_;
  int64_t lastFrame_ = -1;
  bool keyDown_[kKeys] = {};
  bool keyUp_[kKeys] = {};
  bool keyHeld_[kKeys] = {};
  bool focused_ = true;
  int width_ = 0;
  int height_ = 0;
  float dpi_ = kFallbackDpi;
  bool dpiWarned_ = false;
  Rect safeArea_;
  bool safeAreaSet_ = false;
};

}  // namespace dd
