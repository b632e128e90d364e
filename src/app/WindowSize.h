#pragma once
#include <optional>
#include <string>

namespace dd {

class PreferencesStore;

// The game window's size in screen coordinates: what the command line asks for, what
// the player left it at last time, or what fits the display.
struct WindowSize {
  static constexpr int MIN = 200;  // smaller, the screens cannot be read or hit
  static constexpr int MAX = 16384;
  static constexpr const char* WIDTH_KEY = "window.width";
  static constexpr const char* HEIGHT_KEY = "window.height";

  int width = 1280;
  int height = 720;

  bool operator==(const WindowSize&) const = default;
  bool valid() const { return width >= MIN && height >= MIN && width <= MAX && height <= MAX; }

  // "WxH" with both sides from MIN to MAX; none for anything else.
  static std::optional<WindowSize> Parse(const std::string& text);
  // The size to open at. An explicit request is taken as it is (tests and screenshots
  // need exact pixels). Otherwise the remembered size when it fits the display; else
  // the largest window of the display's orientation (16:9 or 9:16) that leaves a
  // margin of it free. With no display known: the remembered size, or 1280x720.
  static WindowSize Choose(std::optional<WindowSize> requested, std::optional<WindowSize> remembered,
                           std::optional<WindowSize> usable);

  // The size the player left the window at; none when nothing sane is stored.
  static std::optional<WindowSize> Load(PreferencesStore& prefs);
  void Save(PreferencesStore& prefs) const;
};

}  // namespace dd
