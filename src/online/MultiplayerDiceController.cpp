#include "online/MultiplayerDiceController.h"

#include <map>
#include <memory>

#include "platform/engine/Engine.h"
#include "table/RigidbodyData.h"

namespace dd {

MultiplayerDiceController::MultiplayerDiceController() { RegisterMethod("Complete", [this] { Complete(); }); }

void MultiplayerDiceController::Start() { Register(); }

void MultiplayerDiceController::Register() {
  if (registered_) return;
  if (!networking) networking = engine().FindObjectOfType<NetworkingController>();
  if (!networking || !prefab) {
    engine().log().Error("MultiplayerDiceController: no networking controller or no die template");
    return;
  }
  net::RoomClient& client = networking->client();
  RigidbodyData::Register(client);  // harmless when the connection already did

  // The behaviour outlives this controller (the client keeps it for good), so it holds
  // nothing of the controller: it finds whichever controller asked for a die when one
  // arrives.
  using Objects = std::map<uint32_t, Ref<GameObject>>;
  auto objects = std::make_shared<Objects>();
  Engine* host = &engine();
  Ref<NetworkingController> gateway = networking;
  Template die = *prefab;
  auto diceOf = [objects](uint32_t viewId) -> MultiplayerDice* {
    const auto it = objects->find(viewId);
    GameObject* go = it == objects->end() ? nullptr : it->second.get();
    return go ? go->GetComponent<MultiplayerDice>() : nullptr;
  };

  net::RoomClient::Template behaviour;
  behaviour.onCreated = [objects, host, gateway, die](const net::RoomClient::NetObject& o) {
    const Vector3 at(o.position[0], o.position[1], o.position[2]);
    const Quaternion rotation(o.rotation[0], o.rotation[1], o.rotation[2], o.rotation[3]);
    GameObject* go = host->Instantiate(die, at, rotation);
    MultiplayerDice* dice = go ? go->GetComponent<MultiplayerDice>() : nullptr;
    if (!dice) {
      host->log().Error("MultiplayerDiceController: the die template carries no MultiplayerDice");
      if (go) host->Destroy(*go);
      return;
    }
    (*objects)[o.viewId] = Ref<GameObject>(go);
    NetworkingController* net = gateway.get();
    if (net) dice->OnNetworkInstantiate(*net, o);
    for (MultiplayerDiceController* c : host->FindObjectsOfType<MultiplayerDiceController>()) {
      if (c->viewId_ != o.viewId) continue;
      c->Adopt(*dice);
      return;
    }
    // Our own die that nobody waits for any more (a roll replaced before its die
    // arrived) would lie on both tables for good.
    if (net && net->client().IsMine(o.viewId)) net->client().Destroy(o.viewId);
  };
  behaviour.onDestroyed = [objects, host](const net::RoomClient::NetObject& o) {
    const auto it = objects->find(o.viewId);
    if (it == objects->end()) return;
    if (GameObject* go = it->second.get()) host->Destroy(*go);
    objects->erase(it);
  };
  behaviour.onWrite = [diceOf](const net::RoomClient::NetObject& o, net::StreamWriter& w) {
    if (MultiplayerDice* d = diceOf(o.viewId)) d->OnWriteState(w);
  };
  behaviour.onRead = [diceOf](const net::RoomClient::NetObject& o, net::StreamReader& r, uint32_t sender) {
    if (MultiplayerDice* d = diceOf(o.viewId)) d->OnReadState(r, sender);
  };
  // A controller of an earlier scene may have registered the name already; its
  // behaviour serves this one just as well.
  if (!client.RegisterTemplate(prefab->name, std::move(behaviour)))
    engine().log().Info("MultiplayerDiceController: die template " + prefab->name + " was registered before");
  registered_ = true;
}

void MultiplayerDiceController::Adopt(MultiplayerDice& dice) {
  dice_ = &dice;
  Vector3 spin = engine().random().insideUnitSphere() * torque;
  Ref<MultiplayerDiceController> self(this);
  dice.Init(spin, [self] {
    if (MultiplayerDiceController* c = self.get()) c->Invoke("Complete", c->delay);
  });
}

void MultiplayerDiceController::DropDice() {
  CancelInvoke("Complete");
  // A die not created yet is destroyed when it arrives and nobody claims it.
  if (viewId_ && networking) networking->client().Destroy(viewId_);
  viewId_ = 0;
  dice_ = nullptr;
}

void MultiplayerDiceController::Init(std::function<void(int)> callback) {
  Register();
  DropDice();
  callback_ = std::move(callback);
  if (!registered_) return;
  soundEffect.Play(engine().random());
  const Quaternion r = engine().random().rotationUniform();
  viewId_ = networking->client().Instantiate(prefab->name, {point.x, point.y, point.z}, {r.x, r.y, r.z, r.w});
  if (!viewId_) engine().log().Error("MultiplayerDiceController: the room client would not create the die");
}

void MultiplayerDiceController::Complete() {
  MultiplayerDice* d = dice_.get();
  if (!d) return;
  const int value = d->GetValue();
  const uint32_t viewId = viewId_;
  viewId_ = 0;
  dice_ = nullptr;
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(value);
  if (networking) networking->client().Destroy(viewId);
}

void MultiplayerDiceController::Emulate() { soundEffect.Play(engine().random()); }

}  // namespace dd
