#pragma once

namespace dd {

class Engine;
class Transform;
class UIAdOverlay;
struct UiTheme;

// The house advertisement's overlay and the banner, each on its own root canvas under
// `uiRoot` (a plain object), both hidden. The overlay carries the banner and hands it
// the banner's picture.
UIAdOverlay& BuildAdOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
