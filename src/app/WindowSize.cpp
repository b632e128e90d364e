#include "app/WindowSize.h"

#include <algorithm>
#include <charconv>

#include "platform/storage/PreferencesStore.h"

namespace dd {
namespace {

// Share of the usable area a first window takes: the desktop stays in sight around it
// and the title bar, which the usable area does not count, still fits.
constexpr double kFirstWindowShare = 0.85;

bool ParseSide(const std::string& text, int& out) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// `size` scaled down, aspect kept, until it lies within `box`; never below MIN.
WindowSize FitInside(WindowSize size, WindowSize box) {
  double scale = std::min({1.0, double(box.width) / size.width, double(box.height) / size.height});
  return {std::max(WindowSize::MIN, int(size.width * scale)), std::max(WindowSize::MIN, int(size.height * scale))};
}

}  // namespace

std::optional<WindowSize> WindowSize::Parse(const std::string& text) {
  size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  WindowSize size;
  if (!ParseSide(text.substr(0, x), size.width) || !ParseSide(text.substr(x + 1), size.height)) return std::nullopt;
  if (!size.valid()) return std::nullopt;
  return size;
}

WindowSize WindowSize::Choose(std::optional<WindowSize> requested, std::optional<WindowSize> remembered,
                              std::optional<WindowSize> usable) {
  if (requested) return *requested;
  bool display = usable && usable->width > 0 && usable->height > 0;
  if (remembered && remembered->valid()) {
    // A size that no longer fits was left on another display (or the display turned):
    // the window opens as on a first run, in this display's orientation.
    if (!display) return *remembered;
    if (remembered->width <= usable->width && remembered->height <= usable->height) return *remembered;
  }
  if (!display) return {};
  WindowSize shape = usable->height > usable->width ? WindowSize{9, 16} : WindowSize{16, 9};
  double room =
      std::min(usable->width * kFirstWindowShare / shape.width, usable->height * kFirstWindowShare / shape.height);
  return FitInside({std::max(MIN, int(shape.width * room)), std::max(MIN, int(shape.height * room))}, *usable);
}

std::optional<WindowSize> WindowSize::Load(PreferencesStore& prefs) {
  if (!prefs.HasKey(WIDTH_KEY) || !prefs.HasKey(HEIGHT_KEY)) return std::nullopt;
  WindowSize size{prefs.GetInt(WIDTH_KEY), prefs.GetInt(HEIGHT_KEY)};
  if (!size.valid()) return std::nullopt;
  return size;
}

void WindowSize::Save(PreferencesStore& prefs) const {
  if (!valid()) return;
  prefs.SetInt(WIDTH_KEY, width);
  prefs.SetInt(HEIGHT_KEY, height);
}

}  // namespace dd
