#pragma once
#include <functional>
#include <map>
#include <string>

#include "table/PlaygroundDesign.h"

namespace dd {

class GameObject;

// Makes a layout's table elements from their designer records, by type name. Types
// without a maker are skipped by the builder with a log line, so a layout file written
// for a newer game still lays out its checkers.
class PlaygroundElementFactory {
 public:
  // Builds the element as a child of `group`; false (and *error) when the record
  // cannot be used.
  using Maker = std::function<bool(GameObject& group, const PlaygroundDesign::Element& element, std::string* error)>;

  // "Obstacle" (fixed box or post), "MovingObstacle" (a box sliding between two
  // points), "Mine".
  static PlaygroundElementFactory Default();

  void Add(const std::string& type, Maker maker) { makers_[type] = std::move(maker); }
  const Maker* Find(const std::string& type) const;
  bool Knows(const std::string& type) const { return Find(type) != nullptr; }

 private:
  std::map<std::string, Maker> makers_;
};

}  // namespace dd
