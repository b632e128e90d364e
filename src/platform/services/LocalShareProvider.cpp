/*
 * Offers a text through an in-game presenter and tells the caller whether it was shared. Share
 * opens at most one offer, kept in open_ and text_, until PressCopy, PressCancel or a change of
 * presenter ends it. Each outcome goes through Report, which writes the optional line and queues
 * the callback for the next BeginFrame.
 */
#include "platform/services/LocalShareProvider.h"

#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/input/Clipboard.h"
#include "platform/math/JsonLine.h"

namespace dd {

LocalShareProvider& LocalShareProvider::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<LocalShareProvider>()) return *existing;
  auto& provider = engine.services().Own(std::make_unique<LocalShareProvider>(engine, options));
  engine.services().Provide<ShareService>(&provider);
  engine.AddSystem(provider);
  return provider;
}

LocalShareProvider::LocalShareProvider(Engine& engine, Options options) : engine_(engine), options_(options) {}

void LocalShareProvider::SetPresenter(SharePresenter* presenter) {
  // Setting the same presenter again leaves its open offer alone.
  if (presenter_ == presenter) return;
  // An offer on a presenter that goes away can no longer be taken.
  if (open_) Report(std::move(open_), false, text_);
  open_ = nullptr;
  presenter_ = presenter;
}

void LocalShareProvider::Share(const std::string& subject, const std::string& text,
                               std::function<void(bool)> callback) {
  if (options_.forced || !presenter_ || open_) {
    // True only for a forced true; with no forced outcome, a missing presenter or an offer already
    // open answers not shared, and the open offer stays.
    bool shared = options_.forced.value_or(false) && !open_;
    if (!options_.forced) engine_.log().Warning("Share: no share offer can be shown now");
    Report(std::move(callback), shared, text);
    return;
  }
  open_ = std::move(callback);
  text_ = text;
  presenter_->PresentShare(subject, text);
}

void LocalShareProvider::PressCopy() {
  if (!open_) return;
  // Emptied before the presenter is called, so a press arriving from inside DismissShare finds no
  // offer and the callback is queued once.
  auto callback = std::move(open_);
  open_ = nullptr;
  // Read back: a clipboard that silently dropped the text must not count as shared.
  bool took = false;
  if (Clipboard* clipboard = options_.clipboard) {
    clipboard->SetText(text_);
    took = clipboard->text() == text_;
  }
  if (presenter_) {
    presenter_->DismissShare();
    if (took) presenter_->ShowCopied();
  }
  if (!took) engine_.log().Warning("Share: the clipboard did not take the text");
  Report(std::move(callback), took, text_);
}

void LocalShareProvider::PressCancel() {
  if (!open_) return;
  auto callback = std::move(open_);
  open_ = nullptr;
  if (presenter_) presenter_->DismissShare();
  Report(std::move(callback), false, text_);
}

void LocalShareProvider::Report(std::function<void(bool)> callback, bool shared, const std::string& text) {
  if (options_.jsonLines) {
    JsonLine line("share", engine_.time().frameCount);
    line.Bool("shared", shared);
    // Headless, the line is where the text goes instead of a clipboard.
    if (options_.forced) line.Text("text", text);
    line.WriteTo(*options_.jsonLines);
  }
  later_.emplace_back(std::move(callback), shared);
}

void LocalShareProvider::BeginFrame() {
  // Moved out first: a callback that shares again queues its answer for the next frame, not into
  // the vector being walked.
  auto due = std::move(later_);
  later_.clear();
  for (auto& [callback, shared] : due) callback(shared);
}

}  // namespace dd
