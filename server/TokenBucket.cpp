/*
 * Refills the bucket from the time passed between calls, capped at the burst: 0.5 s at rate 4 adds
 * 2 tokens.
 */
#include "server/TokenBucket.h"

#include <algorithm>

namespace dd::server {

bool TokenBucket::Take(double nowSeconds) {
  if (last_ >= 0 && nowSeconds > last_) tokens_ = std::min(burst_, tokens_ + (nowSeconds - last_) * rate_);
  if (last_ < 0 || nowSeconds > last_) last_ = nowSeconds;
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace dd::server
