/*
 * Creates a uniquely named folder and deletes it on destruction, ignoring errors there.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace dd::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "dd-storage-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace dd::test
