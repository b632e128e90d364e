/*
 * Loads libcurl at run time and fills a table of function pointers from it. Open either returns a
 * table with every pointer set or nothing, so callers need not test single functions. The table
 * owns the library, which must outlive any call through the pointers.
 */
#include "platform/storage/CurlLibrary.h"

namespace dd {

std::unique_ptr<CurlLibrary> CurlLibrary::Open(const std::string& soname, std::string* error) {
  auto curl = std::make_unique<CurlLibrary>();
  curl->library = SharedLibrary::Open(soname, error);
  if (!curl->library) return nullptr;
  const SharedLibrary& l = *curl->library;
  // The chain stops at the first function that is not found, so `error` concerns that one.
  bool found =
      l.Find("curl_global_init", curl->global_init, error) &&
      l.Find("curl_global_cleanup", curl->global_cleanup, error) &&
      l.Find("curl_multi_init", curl->multi_init, error) && l.Find("curl_multi_cleanup", curl->multi_cleanup, error) &&
      l.Find("curl_multi_perform", curl->multi_perform, error) &&
      l.Find("curl_multi_info_read", curl->multi_info_read, error) &&
      l.Find("curl_multi_poll", curl->multi_poll, error) && l.Find("curl_multi_wakeup", curl->multi_wakeup, error) &&
      l.Find("curl_multi_add_handle", curl->multi_add_handle, error) &&
      l.Find("curl_multi_remove_handle", curl->multi_remove_handle, error) &&
      l.Find("curl_easy_init", curl->easy_init, error) && l.Find("curl_easy_setopt", curl->easy_setopt, error) &&
      l.Find("curl_easy_getinfo", curl->easy_getinfo, error) &&
      l.Find("curl_easy_cleanup", curl->easy_cleanup, error) &&
      l.Find("curl_easy_strerror", curl->easy_strerror, error);
  // On failure the half-filled table is destroyed on return, together with its hold on the
  // library.
  return found ? std::move(curl) : nullptr;
}

}  // namespace dd
