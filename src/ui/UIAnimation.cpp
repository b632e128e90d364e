#include "ui/UIAnimation.h"

#include <utility>

namespace dd {

void UIAnimation::Play(Callback cb) {
  callback = std::move(cb);
  isPlaying_ = true;
}

void UIAnimation::Stop() {
  callback = nullptr;
  isPlaying_ = false;
}

void UIAnimation::Complete() {
  isPlaying_ = false;
  // Moved out first: the callback may start this animation again.
  Callback done = std::move(callback);
  callback = nullptr;
  if (done) done();
}

}  // namespace dd
