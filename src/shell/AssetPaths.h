#pragma once
#include <string>

namespace dd {

// Where the designer data lives. In order: the DISCDUEL_ASSETS environment variable;
// an "assets" folder holding settings.json beside the executable or in one of its
// parent folders (a build tree sits inside the source tree, an install keeps
// share/discduel/assets); the source tree this was built from; "assets" relative to
// the working folder.
std::string AssetsPath();

// AssetsPath() joined with a file name, e.g. AssetPath("settings.json").
std::string AssetPath(const std::string& name);

}  // namespace dd
