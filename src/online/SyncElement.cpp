/*
 * Measures a checker's movement against its last record and applies received ones; once the
 * checker is gone, the calls do nothing.
 */
#include "online/SyncElement.h"

#include "table/Checker.h"

namespace dd {

SyncElement::SyncElement(uint8_t index, Checker& checker) : checker_(&checker) {
  data_.index = index;
  checker.Fill(data_);
}

void SyncElement::Hit(Vector3 force) {
  if (Checker* c = checker_.get()) c->Hit(force);
}

void SyncElement::Remove() {
  if (Checker* c = checker_.get()) {
    c->Release();
    c->Remove();
  }
}

void SyncElement::Update() {
  if (Checker* c = checker_.get(); c && c->syncable()) c->Fill(data_);
}

bool SyncElement::IsUpdated() {
  Checker* c = checker_.get();
  if (!c || !c->syncable()) return false;
  // Distance counts from the last record, not the last frame, so slow drift adds up until it is
  // sent. Rotation alone does not count.
  if ((c->position() - data_.position).sqrMagnitude() < kMinSqrDistance) return false;
  c->Fill(data_);
  return true;
}

void SyncElement::Sync(RigidbodyData record) {
  Checker* c = checker_.get();
  if (!c) return;
  record.index = data_.index;
  c->Sync(record, data_);
  data_ = record;
}

}  // namespace dd
