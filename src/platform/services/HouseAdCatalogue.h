#pragma once
#include <optional>
#include <string>
#include <vector>

namespace dd {

class Log;

// What the house-ad folder offers: one entry per placement, each with its picture
// file and how long it holds the player. Read from `catalogue.json` in the folder.
class HouseAdCatalogue {
 public:
  enum class Kind { Banner, Video, Interstitial };
  struct Entry {
    std::string placement;
    Kind kind = Kind::Interstitial;
    std::string creative;  // file name inside the folder
    // Video: the countdown before it may close. Interstitial: the wait before Close.
    float seconds = 5.0f;
  };

  std::string folder;
  std::string defaultPlacement;  // the full-screen entry an empty id means
  std::vector<Entry> entries;

  // A missing or broken catalogue gives an empty one (nothing is ever ready) and says
  // why in `log`.
  static HouseAdCatalogue Load(const std::string& folder, const Log& log);
  // Parses the text of a catalogue; a message in *error for what is wrong with it.
  static std::optional<HouseAdCatalogue> Parse(const std::string& text, std::string* error);

  // The entry of `placement` (empty: the default one), or none.
  const Entry* Find(const std::string& placement) const;
  std::string PathOf(const Entry& entry) const { return folder + "/" + entry.creative; }
};

}  // namespace dd
