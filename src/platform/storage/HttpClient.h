#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage/HttpResponse.h"

namespace dd {

// HTTP GET on one worker thread (libcurl multi), so the frame loop never waits on
// the network. Completions queue up and are handed out by Poll on the caller's
// thread. Each callback runs exactly once: from Poll, or from the destructor, which
// aborts transfers still running and reports them with ok == false. Where libcurl is
// missing every request fails with the loader's reason, and the game goes on.
class HttpClient {
 public:
  struct Options {
    double timeoutSeconds = 15.0;
    // Larger bodies abort the transfer (ok == false) instead of filling memory.
    std::size_t maxBodyBytes = 8u << 20;
    // Opened at the first request, not at construction (see CurlLibrary).
    std::string library = "libcurl.so.4";
  };
  using Callback = std::function<void(HttpResponse)>;

  HttpClient();
  explicit HttpClient(Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http and https URLs are fetched (redirects included); anything else
  // completes with ok == false. Called during destruction, completes at once.
  void Get(const std::string& url, Callback done);
  // Runs the callbacks of the transfers finished since the last call.
  void Poll();
  // Requests whose callback has not run yet.
  std::size_t pendingCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dd
