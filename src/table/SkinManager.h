#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace dd {

class Mesh;

// The list of checker skins: what each costs and how it looks. Indices are shared by
// the checker view, the shop and the preview renderer; ids are what the game data
// stores. Loaded from assets/skins.json.
class SkinManager {
 public:
  // A printed motif on the disc's faces, drawn as a shade of the skin's colour.
  enum class Pattern { Plain, Ring, Spokes, Quarters, Rim };

  struct Look {
    Color color = Color::white();
    Color emission = Color::black();
    float specular = 0.35f;
    float smoothness = 0.6f;
    float rim = 0.25f;
    Pattern pattern = Pattern::Plain;
    float patternShade = 0.6f;  // multiplies the colour where the motif is printed
  };

  struct Skin {
    int id = 0;
    int price = 0;
    std::string name;
    Look look;
  };

  struct Materials {
    std::shared_ptr<const Material> normal;
    std::shared_ptr<const Material> selected;
  };

  std::vector<Skin> skins;

  // Index of the first skin with this id, or -1.
  int FindSkinIndex(int id) const;
  // An index from stored data or the network that names no skin reads as skin 0.
  int SafeIndex(int index) const;
  const Skin* skin(int index) const;

  // The normal and highlighted materials of a skin (skin 0 for an unknown index).
  Materials MakeMaterials(int index) const;
  // One pair per skin, in index order.
  std::vector<Materials> MakeAllMaterials() const;
  // A copy of a disc mesh (centred, y up) with the skin's motif printed on both faces
  // as a shaded layer (vertex colours multiply the material colour).
  Mesh PaintPattern(const Mesh& disc, int index) const;

  // Stored data and the unlocked list name skins by id, the checkers by position: the
  // two must be the same numbers. One line per skin where they are not
  // ("skins.json: skins[3].id: is 5, not its position 3").
  std::vector<std::string> CheckIdsArePositions(const std::string& fileName) const;

  // Parses the skins file. Skins with bad fields are left out and named in `problems`
  // ("skins.json: skins[3].price: ..."); an unreadable file gives the built-in list.
  static SkinManager FromJson(const std::string& text, const std::string& fileName, std::vector<std::string>* problems);
  static SkinManager Load(const std::string& path, std::vector<std::string>* problems);
  // A single plain white skin with id 0, so that skin 0 always exists.
  static SkinManager Fallback();

  static const char* PatternName(Pattern p);
};

}  // namespace dd
