/*
 * Creates a unique directory under the system temp folder with mkdtemp and, on destruction,
 * removes it with all its contents, ignoring any error.
 */
#include "common/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace kelvora::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kelvora::test
