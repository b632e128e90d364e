#pragma once

namespace dd {

class Engine;
class Transform;
class UIDailyRewardScreen;
class UIDailySpinScreen;
struct UiTheme;

// Object trees of the daily rewards, the prize wheel and the extra-spin question. As
// the other builders: `uiRoot` is the plain object with the screen stack; screens come
// out hidden.
UIDailyRewardScreen& BuildDailyRewardScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// A wheel of `items` segments (at least one). The pieces fly to three points along the
// top edge by reward type; re-point them at the player panel's counters once it exists.
UIDailySpinScreen& BuildDailySpinScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int items);
// The extra-spin question is built with the other questions (UIScreenBuilders.h).

}  // namespace dd
