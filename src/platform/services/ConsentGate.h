#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace dd {

class Engine;

// How the person answered "Link <name>?". Deny is a refused permission, Cancel a closed
// question (the back key), Fail a question that could not be asked.
enum class ConsentAnswer { Allow, Deny, Cancel, Fail };

const char* ConsentAnswerName(ConsentAnswer answer);
std::optional<ConsentAnswer> ConsentAnswerNamed(const std::string& name);

// What shows the question in the game and hands the press back.
class ConsentPresenter {
 public:
  virtual ~ConsentPresenter() = default;
  virtual void PresentConsent(const std::string& service, const std::string& accountName) = 0;
  virtual void DismissConsent() = 0;
};

// The one place the local sign-in providers ask the person before they link an account.
// One question is open at a time; every question gets exactly one answer, on the main
// loop: from the presenter's press, or at the next frame when the answer is forced
// (headless runs, tests) or there is nobody to ask (Fail).
class ConsentGate : public EngineSystem {
 public:
  using Callback = std::function<void(ConsentAnswer)>;

  // The engine's gate (made, registered and driven by its frames on first call; later
  // calls return the same one and ignore `forced`).
  static ConsentGate& Install(Engine& engine, std::optional<ConsentAnswer> forced = std::nullopt);
  explicit ConsentGate(std::optional<ConsentAnswer> forced) : forced_(forced) {}

  void SetPresenter(ConsentPresenter* presenter);
  void Ask(const std::string& service, const std::string& accountName, Callback callback);
  // The presenter's press; nothing when no question is open.
  void Answer(ConsentAnswer answer);
  bool asking() const { return static_cast<bool>(open_); }

  void BeginFrame() override;

 private:
  std::optional<ConsentAnswer> forced_;
  ConsentPresenter* presenter_ = nullptr;
  Callback open_;
  std::vector<std::pair<Callback, ConsentAnswer>> later_;
};

}  // namespace dd
