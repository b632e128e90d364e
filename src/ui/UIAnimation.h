#pragma once
#include <functional>

#include "platform/engine/Component.h"

namespace dd {

// Base of every UI animation. Kinds drive their own progress in Update and call
// Complete() when done; the owner hears about the end through the callback passed to
// Play. Stop ends an animation silently (no callback), Complete ends it and calls the
// stored callback exactly once.
class UIAnimation : public Component {
 public:
  using Callback = std::function<void()>;

  bool isPlaying() const { return isPlaying_; }

  // Stores the callback and marks the animation playing. Kinds that override call the
  // base first, then reset their timer and apply progress 0.
  virtual void Play(Callback callback = {});
  // Clears the callback and the playing flag; nothing is called.
  virtual void Stop();
  // Clears the playing flag; calls the stored callback once (when there is one).
  virtual void Complete();

 protected:
  Callback callback;

 private:
  bool isPlaying_ = false;
};

}  // namespace dd
