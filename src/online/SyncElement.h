#pragma once
#include <cstdint>

#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "table/RigidbodyData.h"

namespace dd {

class Checker;

// A checker of a streamed match with the last record of it that travelled: the one
// sent, on the shooter's device, or the one applied, on the follower's.
class SyncElement {
 public:
  // A piece moved by less than this since its last record is not sent again.
  static constexpr float kMinSqrDistance = 1e-10f;

  // A record of the checker, filled at once, whose index is the sync index.
  SyncElement(uint8_t index, Checker& checker);

  void Hit(Vector3 force);
  // Out of touch input and off the table.
  void Remove();
  // Refills the record while the checker's body is simulated.
  void Update();
  // Refills the record and answers true when the simulated checker moved since it.
  bool IsUpdated();
  // Applies a received record (unless the local body is already further along the
  // same path) and keeps it as the last one.
  void Sync(RigidbodyData record);

  Checker* checker() const { return checker_.get(); }
  const RigidbodyData& data() const { return data_; }

 private:
  Ref<Checker> checker_;
  RigidbodyData data_;
};

}  // namespace dd
