/*
 * Translates SDL events into the game's pointer, key and focus events. The constructor registers a
 * watch, which hands each event to Feed; Feed finds the window it belongs to, and Translate yields
 * at most one InputEvent for Input's queue, applied at its next BeginFrame. SDL may run a watch on
 * whichever thread adds the event, which the lock in Push allows for. The watch keeps a raw
 * pointer to the pump until the destructor unregisters it, and the Input must outlive the pump.
 */
#include "platform/input/SdlInputPump.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace dd {
namespace {

SdlInputPump::Size WindowSize(SDL_Window* w) {
  SdlInputPump::Size s;
  if (w) SDL_GetWindowSize(w, &s.width, &s.height);
  return s;
}

// On HiDPI displays the pixel size exceeds the window size, and GL windows need their own call to
// read it. Without a window the size stays 0 by 0.
SdlInputPump::Size DrawableSize(SDL_Window* w) {
  SdlInputPump::Size s;
  if (!w) return s;
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)
    SDL_GL_GetDrawableSize(w, &s.width, &s.height);
  else
    SDL_GetWindowSizeInPixels(w, &s.width, &s.height);
  return s;
}

// Scales window units to pixels, then flips y. With an 800x600 window and a 1600x1200 drawable,
// (100, 50) becomes (200, 1100). An unknown window size gives a scale of 1 instead of a division
// by zero.
Vector2 FromWindowPoint(int x, int y, SdlInputPump::Size window, SdlInputPump::Size drawable) {
  float sx = window.width > 0 ? float(drawable.width) / float(window.width) : 1.0f;
  float sy = window.height > 0 ? float(drawable.height) / float(window.height) : 1.0f;
  return {float(x) * sx, float(drawable.height) - float(y) * sy};
}

}  // namespace

SdlInputPump::SdlInputPump(Input& input) : input_(input) {
  SDL_AddEventWatch(&SdlInputPump::Watch, this);
}

SdlInputPump::~SdlInputPump() { SDL_DelEventWatch(&SdlInputPump::Watch, this); }

int SdlInputPump::Watch(void* self, SDL_Event* event) {
  static_cast<SdlInputPump*>(self)->Feed(event);
  // SDL ignores a watch's return value, so the event reaches the queue either way.
  return 0;
}

void SdlInputPump::Feed(const void* sdlEvent) {
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  Uint32 windowId = 0;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: windowId = e.button.windowID; break;
    case SDL_MOUSEMOTION: windowId = e.motion.windowID; break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: windowId = e.tfinger.windowID; break;
    case SDL_WINDOWEVENT: windowId = e.window.windowID; break;
    default: break;
  }
  SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  // Events without a window id, or whose window is gone, use the window of the current GL context,
  // then the one under the mouse.
  if (!window) window = SDL_GL_GetCurrentWindow();
  if (!window) window = SDL_GetMouseFocus();
  if (auto event = Translate(sdlEvent, WindowSize(window), DrawableSize(window))) input_.Push(*event);
}

std::optional<InputEvent> SdlInputPump::Translate(const void* sdlEvent, Size window, Size drawable) {
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as fingers; their mouse copies would make one finger two pointers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return InputEvent{e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp, 0,
                        FromWindowPoint(e.button.x, e.button.y, window, drawable)};
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return InputEvent::Move(0, FromWindowPoint(e.motion.x, e.motion.y, window, drawable));
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Likewise the finger copies SDL can make of mouse clicks.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      K kind = e.type == SDL_FINGERDOWN ? K::PointerDown : e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove;
      // Finger ids start at 0 on some systems; the mouse keeps 0, so fingers are id + 1.
      int id = static_cast<int>(e.tfinger.fingerId) + 1;
      // Finger coordinates are fractions of the window, so they scale by the drawable directly: y
      // 0.25 on a height of 1200 gives 900.
      Vector2 p{e.tfinger.x * float(drawable.width), (1.0f - e.tfinger.y) * float(drawable.height)};
      return InputEvent{kind, id, p};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Android's back button arrives as AC_BACK and shares the Escape key code.
      if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return std::nullopt;
      if (e.type == SDL_KEYDOWN && e.key.repeat) return std::nullopt;
      return InputEvent::Key(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, KeyCode::Escape);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return InputEvent{K::FocusLost};
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return InputEvent{K::FocusGained};
      return std::nullopt;
    default: return std::nullopt;
  }
}

void SdlInputPump::RefreshScreen() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) window = SDL_GetMouseFocus();
  if (!window) return;
  Size d = DrawableSize(window);
  input_.SetScreenSize(d.width, d.height);
  if (dpiKnown_) return;
  // The display's density does not change under a running game; ask once.
  float ddpi = 0.0f;
  int display = SDL_GetWindowDisplayIndex(window);
  // Each failure ends as 0, which SetReportedDpi turns into its fallback.
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 0.0f;
  // A HiDPI drawable has more pixels per inch than the display reports in points.
  Size w = WindowSize(window);
  // A reported 96 with an 800 wide window and a 1600 wide drawable becomes 192.
  if (ddpi > 0.0f && w.width > 0) ddpi *= float(d.width) / float(w.width);
  input_.SetReportedDpi(ddpi);
  dpiKnown_ = true;
}

}  // namespace dd
