#pragma once
#include <optional>

#include "platform/input/InputEvent.h"

union SDL_Event;

namespace dd {

class Input;

// Feeds SDL's events into an Input without owning the event loop: an SDL event watch
// sees every event as SDL queues it, so whoever drains the queue (the window) need not
// know about input. Also refreshes the screen's size and dpi once per frame from the
// window that holds the current GL context.
class SdlInputPump {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };

  explicit SdlInputPump(Input& input);
  ~SdlInputPump();
  SdlInputPump(const SdlInputPump&) = delete;
  SdlInputPump& operator=(const SdlInputPump&) = delete;

  // Screen size and dpi from the current window; nothing without one.
  void RefreshScreen();

  // `sdlEvent` is an SDL_Event. Window points are scaled to drawable pixels (HiDPI) and
  // flipped to a bottom-left origin; mouse copies of touches are dropped.
  static std::optional<InputEvent> Translate(const void* sdlEvent, Size window, Size drawable);

 private:
  static int Watch(void* self, SDL_Event* event);
  void Feed(const void* sdlEvent);

  Input& input_;
  bool dpiKnown_ = false;
};

}  // namespace dd
