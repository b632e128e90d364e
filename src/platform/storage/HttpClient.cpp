/*
 * Runs HTTP downloads on one worker thread and gives the answers back on the caller's thread. Get
 * queues a Transfer and wakes the worker, which moves it from `incoming` to `active`, drives it
 * with libcurl and puts it in `finished`; Poll then runs the callbacks. The mutex guards the two
 * queues, the stop flag and the count, while `active` belongs to the worker until it is joined.
 * Get, Poll and destruction are meant for one thread, as libcurl is started without a lock.
 */
#include "platform/storage/HttpClient.h"

#include "platform/storage/CurlLibrary.h"

#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace dd {

namespace {

// One request from Get to its callback.
struct Transfer {
  std::string url;
  HttpClient::Callback done;
  CURL* easy = nullptr;
  HttpResponse response;
  std::size_t maxBody = 0;
  // Set by OnBody so that Finish can tell its own abort from other write errors.
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};
using TransferPtr = std::unique_ptr<Transfer>;

// Called by libcurl on the worker thread for each piece of the body. With a limit of 100 and 90
// bytes held, a piece of 10 is kept and one of 11 ends the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t->response.body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // anything but n aborts the transfer
  }
  t->response.body.insert(t->response.body.end(), data, data + n);
  return n;
}

void Fail(Transfer& t, std::string why) {
  t.response.ok = false;
  t.response.body.clear();
  t.response.error = std::move(why);
}

}  // namespace

struct HttpClient::State {
  Options options;
  // Opened by the first request; `unavailable` says why when that failed, and every
  // request then fails with it.
  std::unique_ptr<CurlLibrary> curl;
  std::string unavailable;
  CURLM* multi = nullptr;
  std::thread worker;

  mutable std::mutex mutex;
  // Guarded by mutex.
  std::deque<TransferPtr> incoming;
  std::vector<TransferPtr> finished;
  bool stopping = false;
  // Requests queued by Get and not yet collected by Poll, whichever stage they are in.
  std::size_t pending = 0;

  // Worker thread only, until it has been joined.
  std::map<CURL*, TransferPtr> active;

  explicit State(Options o) : options(std::move(o)) {}

  // `multi` is set only once libcurl is up, so null means there is nothing to undo. The multi
  // handle goes before the global state it relies on, and both before the `curl` member unloads
  // the library.
  ~State() {
    if (!multi) return;
    curl->multi_cleanup(multi);
    curl->global_cleanup();
  }

  // Main thread, before the request is queued. False when downloads cannot work here.
  bool EnsureRunning() {
    if (multi) return true;
    // A failed start is remembered and not tried again for this client.
    if (!unavailable.empty()) return false;
    std::string error;
    curl = CurlLibrary::Open(options.library, &error);
    if (curl) curl->global_init(CURL_GLOBAL_DEFAULT);
    if (curl) multi = curl->multi_init();
    if (!multi) {
      unavailable = "downloads are unavailable: " + (error.empty() ? std::string("libcurl did not start") : error);
      return false;
    }
    // Started last, so the worker sees `curl` and `multi` already set and can use them without the
    // lock.
    worker = std::thread([this] { Run(); });
    return true;
  }

  void Run() {
    for (;;) {
      std::deque<TransferPtr> fresh;
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        // Takes the whole queue in one swap, so the lock is not held while transfers are set up
        // and Get is not kept waiting.
        fresh.swap(incoming);
      }
      for (TransferPtr& t : fresh) Start(std::move(t));
      int running = 0;
      curl->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until there is network activity, a wakeup from Get or the destructor, or one second
      // has passed. A wakeup sent just before this call still ends it at once, so a request queued
      // after the swap is not left waiting.
      curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void Start(TransferPtr t) {
    t->easy = curl->easy_init();
    if (!t->easy) {
      Fail(*t, "cannot start a transfer");
      Deliver(std::move(t));
      return;
    }
    t->maxBody = options.maxBodyBytes;
    CURL* e = t->easy;
    curl->easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols, so a server cannot send the client on to
    // another kind of address such as file.
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    // Lets libcurl refuse a body whose declared length is over the limit; OnBody counts the bytes
    // that really arrive, for answers that declare none.
    curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    // libcurl keeps this pointer and the one to errorText. Both stay good because the Transfer
    // lives on the heap and only its owning pointer moves into `active`.
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl->easy_setopt(e, CURLOPT_USERAGENT, "discduel");
    curl->multi_add_handle(multi, e);
    active.emplace(e, std::move(t));
  }

  void Finish(CURL* easy, CURLcode result) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    TransferPtr t = std::move(it->second);
    active.erase(it);
    // The status has to be read while the handle still exists; it is freed two lines on.
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->response.status);
    curl->multi_remove_handle(multi, easy);
    curl->easy_cleanup(easy);
    t->easy = nullptr;
    // Tested first because an abort by OnBody reaches here as a general write error, whose text
    // would hide the real reason.
    if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      Fail(*t, "response larger than " + std::to_string(options.maxBodyBytes) + " bytes");
    } else if (result != CURLE_OK) {
      Fail(*t, t->errorText[0] ? t->errorText : curl->easy_strerror(result));
    } else if (t->response.status >= 400 || t->response.status < 200) {
      // Fail is not used here, so the body of, say, a 404 answer still reaches the callback beside
      // the error.
      t->response.ok = false;
      t->response.error = "HTTP status " + std::to_string(t->response.status);
    } else {
      t->response.ok = true;
    }
    Deliver(std::move(t));
  }

  void Deliver(TransferPtr t) {
    std::lock_guard lock(mutex);
    finished.push_back(std::move(t));
  }

  // After the worker has stopped: everything not yet called back, in order of
  // completion, then the aborted ones.
  std::vector<TransferPtr> DrainAfterStop() {
    std::vector<TransferPtr> all;
    std::lock_guard lock(mutex);
    for (TransferPtr& t : finished) all.push_back(std::move(t));
    finished.clear();
    for (auto& [easy, t] : active) {
      // A handle must leave the multi handle before it is cleaned up, and ~State later cleans up a
      // multi handle with no transfers left in it.
      curl->multi_remove_handle(multi, easy);
      curl->easy_cleanup(easy);
      t->easy = nullptr;
      Fail(*t, "aborted: the client was closed");
      all.push_back(std::move(t));
    }
    active.clear();
    for (TransferPtr& t : incoming) {
      Fail(*t, "aborted: the client was closed");
      all.push_back(std::move(t));
    }
    incoming.clear();
    return all;
  }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : state_(std::make_unique<State>(options)) {}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(state_->mutex);
    // Set under the lock so that the worker sees it on its next round, and so that Get turns down
    // requests made by the callbacks below.
    state_->stopping = true;
  }
  if (state_->worker.joinable()) {
    // Without the wakeup the join could wait out the rest of the worker's one second sleep.
    state_->curl->multi_wakeup(state_->multi);
    state_->worker.join();
  }
  // The worker is gone by now, so `active` may be touched here. Outstanding callbacks run inside
  // the destructor, and what they capture must still be alive then.
  for (TransferPtr& t : state_->DrainAfterStop()) {
    if (t->done) t->done(std::move(t->response));
  }
}

void HttpClient::Get(const std::string& url, Callback done) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->done = std::move(done);
  bool closing = false;
  {
    std::lock_guard lock(state_->mutex);
    closing = state_->stopping;
  }
  if (closing) {
    // A callback that asks for more while the client is closing gets its answer now.
    Fail(*t, "aborted: the client was closed");
    if (t->done) t->done(std::move(t->response));
    return;
  }
  const bool running = state_->EnsureRunning();
  if (!running) Fail(*t, state_->unavailable);
  {
    std::lock_guard lock(state_->mutex);
    // Without libcurl the request fails at the next Poll, like any other failure.
    if (running)
      state_->incoming.push_back(std::move(t));
    else
      state_->finished.push_back(std::move(t));
    ++state_->pending;
  }
  // Sent after the request is queued, so the woken worker finds it.
  if (running) state_->curl->multi_wakeup(state_->multi);
}

void HttpClient::Poll() {
  std::vector<TransferPtr> ready;
  {
    std::lock_guard lock(state_->mutex);
    ready.swap(state_->finished);
    // Lowered before the callbacks run, so one that reads pendingCount no longer counts its own
    // batch. Requests it adds go to a later Poll, since `ready` is already separate.
    state_->pending -= ready.size();
  }
  // Outside the lock: a callback may well call Get again.
  for (TransferPtr& t : ready) {
    if (t->done) t->done(std::move(t->response));
  }
}

std::size_t HttpClient::pendingCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->pending;
}

}  // namespace dd
