/*
 * Lays a kept turn out on the table and plays it in a loop. Build makes the component and fills
 * its fields, Start schedules the first pass by method name, and PlayAgain replaces the old pieces
 * with new ones and starts the player, whose completion callback schedules PlayAgain again. A pass
 * that finds no table, no player or a record that fails its check returns without scheduling
 * another, so the loop ends there.
 */
#include "scene/KeptTurnView.h"

#include "online/KeptTurn.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scene/TableRig.h"
#include "shell/GameController.h"
#include "table/Checker.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIPlayerPanel.h"

namespace dd {

void KeptTurnView::Build(Engine& engine, GameController& hub, const TableRig& table, TurnRecord record) {
  auto& view = engine.CreateGameObject("KeptTurnView").AddComponent<KeptTurnView>();
  view.record = std::move(record);
  view.hub = &hub;
  view.menuAnimation = table.menuAnimation;
}

KeptTurnView::KeptTurnView() {
  // Invoke finds the method by this string, so it must match the name used in Start and in the
  // completion callback.
  RegisterMethod("PlayAgain", [this] { PlayAgain(); });
}

void KeptTurnView::Start() {
  player_ = &gameObject().AddComponent<TurnPlayer>();
  // The hub opens the main menu in its own start: the replay begins a frame later.
  Invoke("PlayAgain", 0.0f);
}

void KeptTurnView::ClearPieces() {
  for (Ref<Checker>& ref : pieces_)
    if (Checker* c = ref.get()) {
      c->Release();
      c->Remove();
    }
  pieces_.clear();
}

void KeptTurnView::PlayAgain() {
  Playground* table = hub ? hub->playground : nullptr;
  TurnPlayer* player = player_.get();
  if (!table || !player) return;
  if (std::string problem = KeptTurn::Check(record, *table); !problem.empty()) {
    engine().log().Error("replay: " + problem);
    return;
  }
  if (menuAnimation) menuAnimation->Stop();
  if (UIMainMenuScreen* menu = hub->mainMenuScreen.get(); menu && menu->show()) menu->Close();
  if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Hide();
  ClearPieces();
  const std::vector<Checker*> pieces = KeptTurn::LayOut(engine(), *table, record);
  for (Checker* c : pieces) pieces_.emplace_back(c);
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    // Integer division by the pieces per side gives the shooter's side: with 16 pieces, index 5
    // gives 5 / 8 = 0 and index 11 gives 11 / 8 = 1.
    const int shooter = record.pieces.empty() ? 0 : record.actorIndex / static_cast<int>(record.pieces.size() / 2);
    camera->SetRotation(table->GetDefaultRotation(shooter));
    camera->ResetArea();
  }
  KeptTurn::Prepare(*player, record, pieces);
  ++replays_;
  player->Play(record.recording, [this] { Invoke("PlayAgain", kPauseSeconds); });
}

}  // namespace dd
