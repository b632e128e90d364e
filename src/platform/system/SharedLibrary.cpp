/*
 * Wraps dlopen, dlsym and dlclose in an owning object. Open yields an object only for a handle
 * that loaded, so Symbol and the destructor need no null check.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>

namespace dd {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& soname, std::string* error) {
  void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    if (error) *error = why ? why : "cannot open " + soname;
    return nullptr;
  }
  return std::make_unique<SharedLibrary>(Key{}, handle, soname);
}

SharedLibrary::SharedLibrary(Key, void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}

// Functions obtained through Find must not be called after this, since the library may be
// unmapped.
SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name, std::string* error) const {
  dlerror();  // clears an older message, so a failure below reports its own
  void* symbol = dlsym(handle_, name);
  if (!symbol && error) {
    const char* why = dlerror();
    *error = soname_ + " has no " + name + (why ? std::string(" (") + why + ")" : std::string());
  }
  return symbol;
}

}  // namespace dd
