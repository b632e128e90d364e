#include "table/Effect.h"

#include "platform/engine/Engine.h"
#include "shell/SceneResources.h"

namespace dd {

Effect* Effect::Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation) {
  GameObject* object = SceneResources::Pop(engine, item, position, rotation);
  if (!object) return nullptr;
  auto* effect = object->GetComponent<Effect>();
  if (!effect) {
    engine.log().Error("effect template \"" + item.name + "\" has no Effect component");
    object->SetActive(false);
    SceneResources::Push(engine, *object);
    return nullptr;
  }
  // Marked before activation so that OnEnable handlers of derived effects see it.
  effect->inUse_ = true;
  object->SetActive(true);
  return effect;
}

Effect* Effect::Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation,
                            Transform& parent) {
  Effect* effect = Instantiate(engine, item, position, rotation);
  if (effect) effect->transform().SetParent(&parent, true);
  return effect;
}

Effect* Effect::Instantiate(Engine& engine, const Template& item, Transform& parent) {
  return Instantiate(engine, item, parent.position(), parent.rotation(), parent);
}

void Effect::RemoveAttached(Transform& carrier) {
  // Collected first: each Remove re-parents, which changes the children lists.
  std::vector<Effect*> riding;
  for (Transform* child : carrier.children())
    for (Effect* e : child->gameObject().GetComponentsInChildren<Effect>(true)) riding.push_back(e);
  for (Effect* e : riding)
    if (e->IsAlive() && e->inUse_) e->Remove();
}

void Effect::Remove() {
  if (!IsAlive()) return;
  removing_ = true;
  inUse_ = false;
  GameObject& object = gameObject();
  // Deactivated before detaching: detaching first would wake it again for a moment as
  // a root object.
  object.SetActive(false);
  object.transform().SetParent(nullptr, true);
  removing_ = false;
  SceneResources::Push(engine(), object);
}

void Effect::OnDisable() {
  if (removing_ || !inUse_ || !IsAlive() || gameObject().destroyed()) return;
  // Still active itself, so a parent went inactive: the carrier left the table.
  if (gameObject().activeSelf() && transform().parent()) Remove();
}

}  // namespace dd
