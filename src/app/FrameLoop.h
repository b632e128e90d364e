#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dd {

class Engine;
class Window;
class AudioDevice;
class Renderer;

// The two ways a frame is driven. Headless: every frame lasts exactly
// 1/targetFrameRate of game time and nothing sleeps, so runs repeat exactly (unless
// `realTime` holds each frame to that much wall time, for a game that meets another
// through the room service, whose clocks are real). Windowed:
// real frame times, capped at the target frame rate, with window events turned into
// the application's pause, focus and quit.
class FrameLoop {
 public:
  struct Options {
    std::optional<int64_t> frames;
    std::optional<std::string> screenshot;
    bool realTime = false;
    // Around every frame, with the frame's duration after it: what drives the game from
    // outside (a script, the simulated clock, machine-mode reports). False stops the
    // loop as a quit would.
    std::function<void()> beforeFrame;
    std::function<bool(float dt)> afterFrame;
  };

  FrameLoop(Engine& engine, AudioDevice* audio, Window* window, Renderer* renderer, Options options);
  // Returns when the game asked to quit (or the frame budget is spent); the caller then
  // shuts the engine down.
  void Run();

 private:
  void RunHeadless();
  void RunWindowed();
  bool FramesLeft(int64_t done) const { return !options_.frames || done < *options_.frames; }
  void SaveScreenshot();
  // One engine frame with the hooks around it; false when a hook asks to stop.
  bool Step(float dt);

  Engine& engine_;
  AudioDevice* audio_;
  Window* window_;
  Renderer* renderer_;
  Options options_;
};

}  // namespace dd
