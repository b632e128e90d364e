#pragma once
#include <memory>
#include <string>

namespace dd {

// A library opened while the game runs rather than when it starts. Libraries that only
// some runs use (downloads, a sound device) and that bring long chains of their own
// dependencies are opened this way, so a start that does not need them never pays for
// mapping and binding them. Their symbols stay private to the library (RTLD_LOCAL), so
// they never slow the symbol lookups of what is loaded after them.
class SharedLibrary {
 public:
  // nullptr, with the loader's reason in *error, when the library cannot be opened.
  static std::unique_ptr<SharedLibrary> Open(const std::string& soname, std::string* error);
  // Only Open makes one (the key is private to this class).
  class Key {
    friend class SharedLibrary;
    Key() = default;
  };
  SharedLibrary(Key, void* handle, std::string soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Points `fn` at the named function; false, with the reason in *error, when the
  // library has no such symbol.
  template <class Fn>
  bool Find(const char* name, Fn*& fn, std::string* error) const {
    fn = reinterpret_cast<Fn*>(Symbol(name, error));
    return fn != nullptr;
  }

  const std::string& soname() const { return soname_; }

 private:
  void* Symbol(const char* name, std::string* error) const;

  void* handle_;
  std::string soname_;
};

}  // namespace dd
