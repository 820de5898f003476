// libFuzzer entry: runs the reader named by KELVORA_FUZZ_TARGET (see fuzz/readers.cpp for the list).
// A crash, a sanitizer report, a refusal without a reason or a record that does not read back after
// being written stops the run with the input that caused it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/auth/secret_hash.h"
#include "fuzz/readers.h"

namespace {

const kelvora::fuzz::Reader& chosenReader() {
  const char* name = std::getenv("KELVORA_FUZZ_TARGET");
  const kelvora::fuzz::Reader* reader = name != nullptr ? kelvora::fuzz::findReader(name) : nullptr;
  if (reader == nullptr) {
    std::fprintf(stderr, "KELVORA_FUZZ_TARGET must name one of:");
    for (const auto& r : kelvora::fuzz::readers()) std::fprintf(stderr, " %.*s", int(r.name.size()), r.name.data());
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  return *reader;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  chosenReader();
  // Staff secrets read in the clear are hashed: at the product's cost a run would spend its time there.
  kelvora::setSecretHashCost(kelvora::SecretHashCost::Minimum);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kelvora::fuzz::Reader& reader = chosenReader();
  const auto outcome = reader.read(std::string_view(reinterpret_cast<const char*>(data), size));
  using Kind = kelvora::fuzz::Outcome::Kind;
  if (outcome.kind == Kind::fault) {
    std::fprintf(stderr, "%.*s: %s\n", int(reader.name.size()), reader.name.data(), outcome.message.c_str());
    std::abort();
  }
  if (outcome.kind == Kind::refused && outcome.message.empty()) {
    std::fprintf(stderr, "%.*s: refused without saying why\n", int(reader.name.size()), reader.name.data());
    std::abort();
  }
  return 0;
}
