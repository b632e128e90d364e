/*
 * Lists five advertisement states, each pairing a function that starts a show with the time to
 * wait. The times fall on either side of a change: 1.2 and 7.5 seconds around the video's end, 0.6
 * and 3.6 around the interstitial's wait.
 */
#include "ui/UIAdSamples.h"

#include "platform/services/HouseAdsProvider.h"

namespace dd {

std::vector<UIAdSample> UIAdSamples() {
  auto video = [](HouseAdsProvider& p) {
    p.Initialize("", true);
    p.Show("RewardedAds");
  };
  auto interstitial = [](HouseAdsProvider& p) {
    p.Initialize("", true);
    p.Show("");
  };
  auto banner = [](HouseAdsProvider& p) {
    p.Initialize("", true);
    p.ShowBanner("InGameAds", AdvertisingService::BannerPosition::BottomCenter);
  };
  // The shipped video runs 6 seconds and the interstitial waits 3.
  return {
      {"video-counting", video, 1.2f},
      {"video-finished", video, 7.5f},
      {"interstitial-waiting", interstitial, 0.6f},
      {"interstitial-closable", interstitial, 3.6f},
      {"banner", banner, 0.4f, true},
  };
}

}  // namespace dd
