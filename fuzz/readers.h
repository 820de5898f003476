#pragma once

// Every reader of outside input (back-office answers, stored records, printer jobs), each behind one
// entry point taking raw bytes: the libFuzzer targets of scripts/fuzz and the hostile-input tests run
// the same entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace kelvora::fuzz {

struct Outcome {
  enum class Kind {
    accepted,  // read as a record
    refused,   // turned down; `message` says why, as the user would see it
    fault      // a reader broke its own promise (a record read that cannot be written and read again)
  };
  Kind kind = Kind::accepted;
  std::string message;
};

struct Reader {
  std::string_view name;
  Outcome (*read)(std::string_view input);
  // Maps are read as records (seeds are the maps found in sample data); otherwise whole texts.
  bool readsMaps = false;
  // Inputs of its own to start from (a record's written form, a printer job).
  std::vector<std::string> (*samples)() = nullptr;
};

const std::vector<Reader>& readers();
const Reader* findReader(std::string_view name);

// Seed inputs for `reader` out of sample documents: for a record reader every map found anywhere in
// them that it accepts (up to `limit`) and a few it refuses; otherwise the documents themselves,
// also wrapped as a back-office answer, or the reader's own samples.
std::vector<std::string> seedInputs(const Reader& reader, const std::vector<json::value>& documents,
                                    std::size_t limit = 64);

}  // namespace kelvora::fuzz
