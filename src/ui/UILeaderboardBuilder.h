#pragma once

namespace dd {

class Engine;
class Transform;
class UILeaderboardScreen;
struct UiTheme;

// The leaderboard's object tree: one column of twenty rows upright, two of ten
// sideways, the player's own row under them and the close button.
UILeaderboardScreen& BuildLeaderboardScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
