#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

#include "platform/system/SharedLibrary.h"

namespace dd {

// The libcurl functions the HTTP client calls, opened at its first download: most runs
// download nothing, and libcurl's chain of TLS, name and compression libraries would
// otherwise be mapped and bound before the first frame of every start.
struct CurlLibrary {
  // nullptr, with the reason in *error, when the library or one of its functions is missing.
  static std::unique_ptr<CurlLibrary> Open(const std::string& soname, std::string* error);

  std::unique_ptr<SharedLibrary> library;
  CURLcode (*global_init)(long flags) = nullptr;
  void (*global_cleanup)() = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
  CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
};

}  // namespace dd
