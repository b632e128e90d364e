/*
 * Finds a point by scanning the engine's components for an exact label; when labels repeat, the
 * first one listed wins.
 */
#include "online/TestPoint.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace dd {

TestPoint* TestPoint::Find(const Engine& engine, const std::string& label) {
  for (TestPoint* p : engine.FindObjectsOfType<TestPoint>())
    if (p->label == label) return p;
  return nullptr;
}

Vector3 TestPoint::spot() const { return transform().position(); }

}  // namespace dd
