/*
 * Queues or forwards a yes-or-no question and passes the answer to the callback that came with it.
 * A question that can be shown waits in open_ for Answer; the others go to later_ with their
 * result already chosen, and BeginFrame delivers them.
 */
#include "platform/services/ConsentGate.h"

#include "platform/engine/Engine.h"

namespace dd {

const char* ConsentAnswerName(ConsentAnswer answer) {
  switch (answer) {
    case ConsentAnswer::Allow:
      return "allow";
    case ConsentAnswer::Deny:
      return "deny";
    case ConsentAnswer::Cancel:
      return "cancel";
    case ConsentAnswer::Fail:
      break;
  }
  return "fail";
}

std::optional<ConsentAnswer> ConsentAnswerNamed(const std::string& name) {
  // Compares against ConsentAnswerName, so the spellings live in one place; a new answer must be
  // added to this list too.
  for (ConsentAnswer a : {ConsentAnswer::Allow, ConsentAnswer::Deny, ConsentAnswer::Cancel, ConsentAnswer::Fail})
    if (name == ConsentAnswerName(a)) return a;
  return std::nullopt;
}

ConsentGate& ConsentGate::Install(Engine& engine, std::optional<ConsentAnswer> forced) {
  if (auto* existing = engine.services().Get<ConsentGate>()) return *existing;
  ConsentGate& gate = engine.services().Own(std::make_unique<ConsentGate>(forced));
  engine.AddSystem(gate);
  return gate;
}

void ConsentGate::SetPresenter(ConsentPresenter* presenter) {
  if (presenter_ == presenter) return;
  // A question on a presenter that goes away can no longer be answered by a press.
  if (open_) {
    later_.emplace_back(std::move(open_), ConsentAnswer::Fail);
    open_ = nullptr;
  }
  presenter_ = presenter;
}

void ConsentGate::Ask(const std::string& service, const std::string& accountName, Callback callback) {
  if (forced_ || !presenter_ || open_) {
    later_.emplace_back(std::move(callback), forced_ && !open_ ? *forced_ : ConsentAnswer::Fail);
    return;
  }
  // Stored before presenting, so a presenter may call Answer from inside PresentConsent.
  open_ = std::move(callback);
  presenter_->PresentConsent(service, accountName);
}

void ConsentGate::Answer(ConsentAnswer answer) {
  if (!open_) return;
  Callback callback = std::move(open_);
  // Emptied before the callback runs, so the callback can ask the next question at once.
  open_ = nullptr;
  if (presenter_) presenter_->DismissConsent();
  callback(answer);
}

void ConsentGate::BeginFrame() {
  // Taken out first: a callback that asks again queues for the next frame instead of growing the
  // list under the loop.
  auto due = std::move(later_);
  later_.clear();
  for (auto& [callback, answer] : due) callback(answer);
}

}  // namespace dd
