#pragma once
#include <string>

namespace dd {

// Makes the desktop open discduel:// links with this game, for this user only: a
// desktop entry in $XDG_DATA_HOME/applications and the scheme's default in
// $XDG_CONFIG_HOME/mimeapps.list (other lines of that file kept). Only when asked.
class UrlHandlerInstaller {
 public:
  static constexpr const char* kEntryName = "discduel-link.desktop";
  static constexpr const char* kScheme = "x-scheme-handler/discduel";

  // The entry's path, or empty with the reason in `error`.
  static std::string Install(const std::string& executable, std::string* error);
  // The mimeapps.list text with the scheme's default set to the entry.
  static std::string WithDefault(const std::string& mimeapps);
};

}  // namespace dd
