#pragma once

namespace dd {

class Engine;
class Transform;
class UIBonusScreen;
class UIMoneyMatchScreen;
class UIMultiplayerScreen;
class UITournamentScreen;
struct UiTheme;

// Object trees of the online menus. As the other builders: `uiRoot` is the plain object
// with the screen stack; screens come out hidden, below the player panel's place.
UIMultiplayerScreen& BuildMultiplayerScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIMoneyMatchScreen& BuildMoneyMatchScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIBonusScreen& BuildBonusScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// A bracket of `participants` entrants (a power of two, at least 2): a stage of spots
// per halving, up to the one winner.
UITournamentScreen& BuildTournamentScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int participants);

}  // namespace dd
