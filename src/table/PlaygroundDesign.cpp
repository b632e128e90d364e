/*
 * Looks up an element's optional values by key and supplies the built-in classic layout.
 */
#include "table/PlaygroundDesign.h"

namespace dd {

// A stored value wins even when it is 0; the fallback serves only a missing key, so a misspelt key
// silently gives the fallback.
float PlaygroundDesign::Element::Number(const std::string& key, float fallback) const {
  auto it = numbers.find(key);
  return it == numbers.end() ? fallback : it->second;
}

Vector3 PlaygroundDesign::Element::Vec(const std::string& key, Vector3 fallback) const {
  auto it = vectors.find(key);
  return it == vectors.end() ? fallback : it->second;
}

std::string PlaygroundDesign::Element::Text(const std::string& key, const std::string& fallback) const {
  auto it = texts.find(key);
  return it == texts.end() ? fallback : it->second;
}

PlaygroundDesign::Layout PlaygroundDesign::DefaultClassic() {
  Layout l;
  l.kind = Layout::Kind::Classic;
  l.name = "Classic";
  // Rows of eight 0.8 apart, each side's row one row nearer the middle per round won.
  l.classic = {ClassicSide{Vector3(-2.8f, 0.5f, -4.0f), Vector3(0.8f, 0.0f, 0.8f), 8, 5},
               ClassicSide{Vector3(2.8f, 0.5f, 4.0f), Vector3(-0.8f, 0.0f, -0.8f), 8, 5}};
  return l;
}

}  // namespace dd
