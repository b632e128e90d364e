#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Engine;
class GameObject;
class UIParticlesAnimation;
class Transform;
class UIController;
class UIResultScreen;
struct UiTheme;

// Builds the result screen on its own canvas (under `parent` when given): a dimmed
// backdrop, the three panels as rounded cards with ribbon headers, star slots, trophies,
// the rank badge and experience bar, confetti layers behind and in front of the cards,
// reward icons (stars, coins, boosters) and the news line. Icons fly to three anchors
// along the top edge, where the player panel's counters sit; re-point
// `animation.elements[type].target` of both panels at the real counters once they exist.
// `root` is the navigation controller the screen is shown through. It is drawn in
// `theme`'s look, like every other screen.
UIResultScreen& BuildResultScreen(Engine& engine, const UiTheme& theme, Transform* parent = nullptr,
                                  UIController* root = nullptr, int sortingOrder = 20);

// The flying reward icons by Reward::Type (stars, coins, boosters) and where each kind
// lands: targets[type], for every screen that pays prizes piece by piece.
void BuildRewardFlights(UIParticlesAnimation& flights, const std::vector<GameObject*>& targets, const UiTheme& theme);

// Every state of the result screen with sample inputs for what other parts would
// supply (grades, tips, prize texts, rank progress), for the designers' gallery. Each
// `show` fills the screen and makes it visible even without a navigation root; step
// the engine about `settleSeconds` before taking the picture so the appear pop, the bar
// and the flights are under way.
struct ResultScreenSample {
  std::string state;
  std::function<void(UIResultScreen&)> show;
  float settleSeconds = 0.6f;
};
std::vector<ResultScreenSample> ResultScreenSamples();

}  // namespace dd
