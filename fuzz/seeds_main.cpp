// kelvora-fuzz-seeds OUT_DIR FILE...: writes each reader's seed inputs (fuzz/readers.h) into
// OUT_DIR/READER/, taken from JSON files of sample data: `kelvora-backoffice --dump` (the demo
// restaurant) and `kelvora-pos --dump-store` (a terminal's records). A file holding a map has each of
// its members taken as one document (a list of records by kind or store key).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/auth/secret_hash.h"
#include "fuzz/readers.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (argc < 3) {
    std::cerr << "usage: kelvora-fuzz-seeds OUT_DIR FILE...\n";
    return 2;
  }
  setSecretHashCost(SecretHashCost::Minimum);  // staff secrets read in the clear are hashed
  std::vector<json::value> documents;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto value = parseJson(text.str(), argv[i]);
    if (!in || !value) {
      std::cerr << "kelvora-fuzz-seeds: cannot read " << argv[i]
                << (value ? std::string() : ": " + value.error().message()) << "\n";
      return 1;
    }
    if (value->is_object()) {
      for (auto& member : value->get_object()) documents.push_back(member.value());
    } else {
      documents.push_back(std::move(*value));
    }
  }
  const std::filesystem::path out = argv[1];
  for (const auto& reader : fuzz::readers()) {
    const auto dir = out / std::string(reader.name);
    std::filesystem::create_directories(dir);
    const auto seeds = fuzz::seedInputs(reader, documents);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream file(dir / ("seed-" + std::to_string(i)), std::ios::binary);
      file.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
      if (!file) {
        std::cerr << "kelvora-fuzz-seeds: cannot write into " << dir << "\n";
        return 1;
      }
    }
    std::cout << reader.name << ": " << seeds.size() << " seeds\n";
  }
  return 0;
}
