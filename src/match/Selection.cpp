/*
 * Builds the template of the aiming indicator and runs its pooled copies. RegisterTemplate has to
 * come before a copy is asked for by name. Show then puts the copy on a checker and highlights it,
 * Drag poses the head, tail and arrow for the current pull, and LateUpdate keeps the copy on its
 * checker. Hide lets the checker go, and Remove does the same before giving the copy back to the
 * pool.
 */
#include "match/Selection.h"

#include <cmath>
#include <memory>

#include "match/AimIndicator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"
#include "table/Checker.h"

namespace dd {

// ---- View -------------------------------------------------------------------------

void Selection::View::Reset() {
  if (transform) transform->SetLocalRotation(Quaternion::identity());
  if (tail) {
    tail->SetLocalPosition(Vector3::zero());
    tail->SetLocalScale(Vector3::one());
  }
  if (AimIndicator* arrow = indicator.get()) {
    arrow->SetPower(0.0f);
    arrow->SetBand(0.0f);
  }
}

void Selection::View::Drag(Vector3 vector) {
  // A NaN or infinite pull is dropped whole, so the indicator keeps its last pose.
  if (!std::isfinite(vector.x) || !std::isfinite(vector.z)) return;
  // Height is left out of the direction and the power, so the head turns level with the table.
  Vector3 flat{vector.x, 0.0f, vector.z};
  if (transform) transform->SetRotation(Quaternion::LookRotation(flat, Vector3::up()));
  if (transform && tail) {
    // The tail lies opposite the shot: with the head at (2, 0, 1) and a vector of (1, 0, 0) it
    // lands at (1, 0, 1).
    tail->SetPosition(transform->position() - vector);
    float distance = Vector3::Distance(transform->position(), tail->position());
    // With the template's default curve, 0.6 at distance 0 to 1 at 2.5, a distance of 1.25 gives a
    // scale of 0.8.
    tail->SetLocalScale(Vector3::one() * scaleByLength.Evaluate(distance));
  }
  if (AimIndicator* arrow = indicator.get()) {
    // Power is a share of the full length: a pull of 1.25 against 2.5 gives 0.5. It is not capped
    // here, and a full length of 0 or less reads as full power.
    arrow->SetPower(fullLength > 0.0f ? flat.magnitude() / fullLength : 1.0f);
    arrow->SetBand(flat.magnitude());
  }
}

void Selection::View::SetVisible(bool value) {
  if (MeshRenderer* r = renderer.get()) r->SetEnabled(value);
  if (AimIndicator* arrow = indicator.get()) arrow->SetVisible(value);
}

// ---- Selection --------------------------------------------------------------------

void Selection::RegisterTemplate(Engine& engine, const Design& d) {
  // Shared by every copy: the indicator's look never differs between sides.
  auto shaftMesh = std::make_shared<const Mesh>(AimIndicator::ShaftMesh(d.arrowWidth, d.surfaceOffset));
  auto tipMesh = std::make_shared<const Mesh>(AimIndicator::TipMesh(d.tipWidth, d.tipLength, d.surfaceOffset));
  auto ringMesh = std::make_shared<const Mesh>(AimIndicator::RingMesh(d.ringInner, d.ringOuter, d.surfaceOffset));
  auto palette = AimIndicator::MakePalette(d.paletteSteps);
  Material ring;
  ring.color = {1.0f, 1.0f, 1.0f, 0.7f};
  ring.unlit = true;
  ring.transparent = true;
  auto ringMaterial = std::make_shared<const Material>(ring);
  // Copied from the ring so the band is unlit and transparent too; only its opacity differs.
  Material band = ring;
  band.color = {1.0f, 1.0f, 1.0f, 0.25f};
  auto bandMaterial = std::make_shared<const Material>(band);
  // A hair below the arrow and marker, so overlapping strips never flicker.
  auto bandMesh = std::make_shared<const Mesh>(AimIndicator::ShaftMesh(d.arrowWidth * 0.5f, d.surfaceOffset - 0.005f));

  // The builder captures by value, so the design's numbers and the shared meshes and materials
  // outlive this call.
  engine.templates().Register({TEMPLATE_NAME, [=](GameObject& go) {
    Engine& e = go.engine();
    auto& selection = go.AddComponent<Selection>();
    GameObject& head = e.CreateGameObject("Head", &go.transform());
    auto& arrow = head.AddComponent<AimIndicator>();
    // With the default design the arrow starts at 0.35 + 0.1 = 0.45, and its upper length is 2.5 *
    // 0.8 = 2.
    arrow.startOffset = d.checkerRadius + 0.1f;
    arrow.length = {0.3f, d.fullLength * 0.8f};
    arrow.palette = palette;
    GameObject& shaft = e.CreateGameObject("Shaft", &head.transform());
    // The palette needs at least one entry, as shaft and tip both start with its first.
    arrow.shaft = &shaft.AddComponent<MeshRenderer>(shaftMesh, palette.front());
    GameObject& tip = e.CreateGameObject("Tip", &head.transform());
    arrow.tip = &tip.AddComponent<MeshRenderer>(tipMesh, palette.front());
    GameObject& band = e.CreateGameObject("Band", &head.transform());
    arrow.band = &band.AddComponent<MeshRenderer>(bandMesh, bandMaterial);
    // The tail hangs from the root, not from the head, so turning the head does not swing it
    // round.
    GameObject& tail = e.CreateGameObject("Tail", &go.transform());
    auto& marker = tail.AddComponent<MeshRenderer>(ringMesh, ringMaterial);
    for (MeshRenderer* r : {arrow.shaft.get(), arrow.tip.get(), arrow.band.get(), &marker}) {
      r->castShadows = false;
      r->receiveShadows = false;
    }
    selection.view.renderer = &marker;
    selection.view.transform = &head.transform();
    selection.view.tail = &tail.transform();
    selection.view.indicator = &arrow;
    selection.view.fullLength = d.fullLength;
    // The marker grows as the band stretches, so a long pull reads as tension. The
    // scale stays at most 1: it scales the marker's drop to the cloth too, and above 1
    // the marker would sink into the table.
    selection.view.scaleByLength = AnimationCurve::Linear(0.0f, 0.6f, d.fullLength, 1.0f);
    // A new copy starts in the neutral pose and hidden; Show makes it visible.
    selection.view.Reset();
    selection.view.SetVisible(false);
  }});
}

Selection* Selection::Instantiate(Engine& engine, const Template& item) {
  GameObject* object = SceneResources::Pop(engine, item, Vector3::zero(), Quaternion::identity());
  if (!object) return nullptr;
  object->SetActive(true);
  if (auto* selection = object->GetComponent<Selection>()) return selection;
  engine.log().Warning("Selection: template \"" + item.name + "\" builds no Selection");
  // The stray copy was already activated above, so it is switched off before going back, as in
  // Remove.
  object->SetActive(false);
  SceneResources::Push(engine, *object);
  return nullptr;
}

Selection* Selection::Instantiate(Engine& engine, const std::string& templateName) {
  const Template* item = engine.templates().Find(templateName);
  if (!item) {
    engine.log().Error("Selection: no template \"" + templateName + "\"");
    return nullptr;
  }
  return Instantiate(engine, *item);
}

void Selection::Show(Checker& checker) {
  // A new pick lets go of the old one, so no checker is left highlighted.
  if (Checker* old = target_.get(); old && old != &checker) old->SetSelect(false);
  target_ = &checker;
  transform().SetPosition(checker.position());
  checker.SetSelect(true);
  // Reset before the indicator is shown, so the pull of an earlier aim does not appear on the new
  // checker.
  view.Reset();
  view.SetVisible(true);
  visible_ = true;
}

void Selection::Hide() {
  view.SetVisible(false);
  visible_ = false;
  // The highlight goes off before the reference is dropped. Without a target this step is skipped,
  // so Hide can be called repeatedly.
  if (Checker* checker = target_.get()) checker->SetSelect(false);
  target_.Reset();
}

void Selection::Remove() {
  // Hiding first keeps the checker from staying highlighted and the pooled copy from holding on to
  // its old target.
  Hide();
  gameObject().SetActive(false);
  SceneResources::Push(engine(), gameObject());
}

void Selection::LateUpdate() {
  // Moving the root carries head and tail along, so the pull's shape is kept while the checker
  // moves.
  if (Checker* checker = target_.get()) transform().SetPosition(checker->position());
}

}  // namespace dd
