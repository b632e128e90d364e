/*
 * Checks input in two layers. Input queues pushed events and, at BeginFrame, turns them into a
 * consistent stream with key edges, held pointers and focus; SdlInputPump translates raw SDL
 * events into that event type and drops those that should not count. The first tests push events
 * by hand, the later ones translate single SDL events, and the last sends one through a real SDL
 * queue and engine. Pushed events become visible only after the next BeginFrame, so the order of
 * the two calls matters throughout.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputPump.h"

namespace dd {
namespace {

using K = InputEvent::Kind;

TEST(Input, BackKeyEdgesArePerFrameAndNeedARealPress) {
  Input in;
  int64_t frame = 0;
  // The number must change at each step, because BeginFrame does nothing when it is given the same
  // frame again.
  auto step = [&] { in.BeginFrame(++frame); };

  in.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));
  step();
  EXPECT_TRUE(in.backKeyDown());
  EXPECT_FALSE(in.backKeyUp());
  in.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));  // auto-repeat
  step();
  // A repeated KeyDown on a held key makes no new edge, while GetKey goes on reporting the held
  // state.
  EXPECT_FALSE(in.backKeyDown());
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.Push(InputEvent::Key(K::KeyUp, KeyCode::Escape));
  step();
  EXPECT_FALSE(in.backKeyDown());
  EXPECT_TRUE(in.backKeyUp());
  // A frame without events clears the edge left by the one before.
  step();
  EXPECT_FALSE(in.backKeyUp());

  // A quick tap inside one frame shows both edges.
  in.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));
  in.Push(InputEvent::Key(K::KeyUp, KeyCode::Escape));
  step();
  EXPECT_TRUE(in.backKeyDown());
  EXPECT_TRUE(in.backKeyUp());

  // Let go while another window had the focus: no up edge here.
  in.Push(InputEvent::Key(K::KeyDown, KeyCode::Escape));
  step();
  // Losing focus releases the held key silently, so the KeyUp that follows finds nothing to
  // release.
  in.Push(InputEvent{K::FocusLost});
  in.Push(InputEvent::Key(K::KeyUp, KeyCode::Escape));
  step();
  EXPECT_FALSE(in.backKeyUp());
}

TEST(Input, PointerStreamIsMadeConsistentAndFocusLossCancelsHeld) {
  Input in;
  in.Push(InputEvent::Move(3, {1, 1}));  // a finger never pressed
  in.Push(InputEvent::Down(1, {10, 10}));
  in.Push(InputEvent::Down(1, {12, 10}));  // a lost release: continues the gesture
  in.Push(InputEvent::Down(2, {50, 50}));
  in.Push(InputEvent::Up(4, {0, 0}));
  in.BeginFrame(1);
  // Of the five events pushed, the move of pointer 3 and the release of pointer 4 are dropped, as
  // neither was down. The second press of pointer 1 becomes a move, leaving down, move, down.
  ASSERT_EQ(in.events().size(), 3u);
  EXPECT_EQ(in.events()[1].kind, K::PointerMove);
  EXPECT_EQ(in.pointers().size(), 2u);

  in.Push(InputEvent{K::FocusLost});
  in.BeginFrame(2);
  std::vector<int> cancelled;
  for (auto& e : in.events())
    if (e.kind == K::PointerCancel) cancelled.push_back(e.pointerId);
  EXPECT_EQ(cancelled, (std::vector<int>{1, 2}));
  EXPECT_TRUE(in.pointers().empty());
  EXPECT_FALSE(in.focused());
  in.BeginFrame(2);  // same frame again: nothing re-applied or lost
  EXPECT_EQ(in.events().size(), 3u);
}

TEST(Input, DpiIsNeverZeroAndTheFallbackIsSaidOnce) {
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  Input in(&log);
  // NaN needs its own case: it compares false with everything, so a test for values at or below
  // zero would let it through.
  for (float reported : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    in.SetReportedDpi(reported);
    EXPECT_EQ(in.dpi(), Input::kFallbackDpi);
  }
  // Three bad reports in a row, but one log line.
  EXPECT_EQ(lines.size(), 1u);
  in.SetReportedDpi(326);
  EXPECT_EQ(in.dpi(), 326);
}

TEST(Input, SafeAreaIsTheScreenUnlessSet) {
  Input in;
  in.SetScreenSize(1280, 720);
  EXPECT_EQ(in.safeArea(), Rect(0, 0, 1280, 720));
  in.SetSafeArea(Rect(0, 40, 1280, 640));
  EXPECT_EQ(in.safeArea(), Rect(0, 40, 1280, 640));
}

// Builds a left-button event in window coordinates, which SDL counts from the top left. The which
// field tells a real mouse from one that SDL synthesises out of touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The drawable is twice the window, so (10, 20) becomes (20, 40), and flipping y gives 720 - 40 =
// 680. The top edge, y = 0, maps to 720, the full height.
TEST(SdlInputPump, TranslatesToDrawablePixelsFromTheBottomLeftOnHiDpi) {
  SdlInputPump::Size window{640, 360}, drawable{1280, 720};
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  auto e = SdlInputPump::Translate(&down, window, drawable);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, K::PointerDown);
  EXPECT_EQ(e->pointerId, 0);
  EXPECT_EQ(e->position, Vector2(20, 680));
  SDL_Event corner = MouseButton(SDL_MOUSEBUTTONUP, 0, 0);
  EXPECT_EQ(SdlInputPump::Translate(&corner, window, drawable)->position, Vector2(0, 720));

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  finger.tfinger.fingerId = 0;
  // SDL reports touches as fractions of the window, so they scale by the drawable size directly:
  // 0.5 * 1280 = 640 and 720 - 0.25 * 720 = 540.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  e = SdlInputPump::Translate(&finger, window, drawable);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->pointerId, 1);  // the mouse keeps 0
  EXPECT_EQ(e->position, Vector2(640, 540));
}

// SDL can report one touch as a mouse press too, and one mouse press as a touch. Dropping the
// copies keeps a single press from arriving as two pointers. Among the keys tried, Escape passes
// and A does not, and a repeat of Escape is dropped.
TEST(SdlInputPump, DropsSyntheticCopiesRepeatsAndOtherKeys) {
  SdlInputPump::Size size{100, 100};
  SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
  EXPECT_FALSE(SdlInputPump::Translate(&fromTouch, size, size));
  SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(SdlInputPump::Translate(&right, size, size));
  SDL_Event fromMouse{};
  fromMouse.type = SDL_FINGERDOWN;
  fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
  EXPECT_FALSE(SdlInputPump::Translate(&fromMouse, size, size));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_TRUE(SdlInputPump::Translate(&key, size, size));
  key.key.repeat = 1;
  EXPECT_FALSE(SdlInputPump::Translate(&key, size, size));
  key.key.repeat = 0;
  key.key.keysym.sym = SDLK_a;
  EXPECT_FALSE(SdlInputPump::Translate(&key, size, size));
}

TEST(SdlInputPump, SeesEventsWhoeverDrainsTheQueue) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    // The inner block ends the engine, and the input system with it, before the window is
    // destroyed and SDL video shuts down.
    Engine engine(Engine::Options{.seed = 1});
    InputSystem& system = InputSystem::Install(engine);
    engine.Frame(1.0f / 60);  // creates the pump now that video is up
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 30, 10);
    down.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&down);
    SDL_Event drained;
    // Takes the event off the queue before the engine's next frame, so the pump cannot rely on
    // polling for it there.
    while (SDL_PollEvent(&drained)) {
    }
    engine.Frame(1.0f / 60);
    ASSERT_EQ(system.input().events().size(), 1u);
    // The window is 100 high and was made without the high-DPI flag, so y becomes 100 - 10 = 90
    // and x stays 30.
    EXPECT_EQ(system.input().events()[0].position, Vector2(30, 90));
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace dd
