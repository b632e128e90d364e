#pragma once

namespace dd::server {

// Allows `rate` events a second on average and `burst` at once; time is passed in
// so that the bucket is easy to test and costs no clock reads.
class TokenBucket {
 public:
  TokenBucket(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

  // Takes one token if there is one.
  bool Take(double nowSeconds);

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_ = -1;
};

}  // namespace dd::server
