#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace kelvora {

// Keeps one running terminal per data folder: two terminals on one store would issue the same
// element ids and bill numbers and overwrite each other's orders. The lock of a process that
// died is taken over; a live holder is named in the refusal.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "kelvora-pos.lock";

  explicit DataFolderLock(const QString& dataDir);
  // True when this process now holds the folder; otherwise refusal() says why not.
  bool acquire();
  const QString& refusal() const { return refusal_; }

 private:
  QString dataDir_;
  std::unique_ptr<QLockFile> lock_;
  QString refusal_;
};

}  // namespace kelvora
