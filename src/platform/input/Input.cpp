/*
 * Collects events in a locked queue and, once per frame number, replays them into one-frame edges
 * and lasting held state. BeginFrame clears the previous frame's results, then Apply repairs the
 * sequence so that readers see an up or cancel only for a pointer whose down was delivered. The
 * mutex guards the queue alone; the other state has no lock and belongs to the thread that runs
 * the frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace dd {

void Input::Push(const InputEvent& event) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(event);
}

void Input::BeginFrame(int64_t frame) {
  // A repeated call must not clear events already delivered this frame; whatever was pushed in
  // between waits for the next frame number.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  std::vector<InputEvent> pending;
  {
    std::lock_guard lock(queueMutex_);
    // Swapping keeps the lock short, so a Push from another thread does not wait while events are
    // applied.
    pending.swap(queue_);
  }
  events_.clear();
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  std::fill(std::begin(keyUp_), std::end(keyUp_), false);
  for (const InputEvent& e : pending) Apply(e);
}

bool Input::IsHeld(int pointerId) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Pointer& p) { return p.id == pointerId; });
}

std::vector<Input::Pointer>::iterator Input::FindHeld(int id) {
  return std::find_if(held_.begin(), held_.end(), [&](const Pointer& p) { return p.id == id; });
}

void Input::Apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  if (e.kind == K::PointerDown || e.kind == K::PointerMove || e.kind == K::PointerUp) {
    // The mouse position follows even an up that is dropped below because its pointer is not held.
    if (e.pointerId == 0) mouse_ = e.position;
  }
  switch (e.kind) {
    case K::PointerDown: {
      auto it = FindHeld(e.pointerId);
      if (it != held_.end()) {
        // A second down without an up (a lost release): keep one gesture going.
        it->position = e.position;
        events_.push_back(InputEvent::Move(e.pointerId, e.position));
      } else {
        held_.push_back({e.pointerId, e.position});
        events_.push_back(e);
      }
      break;
    }
    case K::PointerMove: {
      auto it = FindHeld(e.pointerId);
      if (it != held_.end()) it->position = e.position;
      if (it != held_.end() || e.pointerId == 0) events_.push_back(e);
      break;
    }
    case K::PointerUp:
    case K::PointerCancel: {
      auto it = FindHeld(e.pointerId);
      if (it == held_.end()) break;
      held_.erase(it);
      events_.push_back(e);
      break;
    }
    case K::KeyDown:
      // Auto-repeat arrives as further downs while held: only the first is an edge.
      if (!keyHeld_[Index(e.key)]) keyDown_[Index(e.key)] = true;
      keyHeld_[Index(e.key)] = true;
      break;
    case K::KeyUp:
      // A press and release within one frame leave both edges set while GetKey is already false,
      // so a quick tap is not lost.
      if (keyHeld_[Index(e.key)]) keyUp_[Index(e.key)] = true;
      keyHeld_[Index(e.key)] = false;
      break;
    case K::FocusLost:
      focused_ = false;
      // The cancels go out before the FocusLost event, so readers see each gesture end first.
      CancelHeld();
      // A key let go in another window must not read as a back press here.
      std::fill(std::begin(keyHeld_), std::end(keyHeld_), false);
      events_.push_back(e);
      break;
    case K::FocusGained:
      focused_ = true;
      events_.push_back(e);
      break;
  }
}

void Input::CancelHeld() {
  for (const Pointer& p : held_) events_.push_back({InputEvent::Kind::PointerCancel, p.id, p.position});
  held_.clear();
}

void Input::SetScreenSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

void Input::SetReportedDpi(float reported) {
  // NaN, infinity, zero and negatives all take the fallback; a later usable report still replaces
  // it.
  if (std::isfinite(reported) && reported > 0.0f) {
    dpi_ = reported;
    return;
  }
  dpi_ = kFallbackDpi;
  if (!dpiWarned_ && log_) log_->Info("Display reports no dpi; using " + std::to_string(int(kFallbackDpi)));
  dpiWarned_ = true;
}

Rect Input::safeArea() const {
  if (safeAreaSet_) return safeArea_;
  return Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
}

}  // namespace dd
