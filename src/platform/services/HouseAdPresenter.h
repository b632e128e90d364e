#pragma once
#include <memory>

namespace dd {

class Texture;
class HouseAdsProvider;

// Draws what the house-ad provider shows: a full-screen advertisement over everything
// and the banner. The provider keeps the state (time left, what may close it); the
// presenter shows it each frame and hands the player's presses back to the provider.
class HouseAdPresenter {
 public:
  virtual ~HouseAdPresenter() = default;
  virtual void PresentAd(HouseAdsProvider& provider) = 0;
  virtual void DismissAd() = 0;
  virtual void PresentBanner(std::shared_ptr<const Texture> creative) = 0;
  virtual void DismissBanner() = 0;
};

}  // namespace dd
