#pragma once

// A disk for SQLite that can lose power, fill up and fail: a VFS over the default one, registered as
// the default while it lives, so that the record store runs on it unchanged.
//
// Writes stay in memory (shared by every connection to the same file, as the system's page cache is)
// until the file is synced; only then do they reach the real file. A power cut (cut()) drops what was
// not synced: after it, syncs fail and nothing more reaches the real file, so the real files hold
// exactly what a machine would find after the power came back. With `torn`, a random part of the
// unsynced 4 KiB blocks lands on the file at the cut, as a disk that wrote some of its cache may.
//
// Faults: every write or sync may fail at a given rate (SQLITE_FULL for a write that grows a file,
// SQLITE_IOERR otherwise), and a full disk refuses every write that would grow a file.

#include <atomic>
#include <cstdint>
#include <memory>

namespace kelvora::test {

class FaultVfs {
 public:
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // The power goes at once, or at the `n`th write or sync from now (on whichever thread makes it).
  void cut(bool torn = false, uint64_t seed = 0);
  void cutAfter(long n, bool torn = false, uint64_t seed = 0);
  bool isCut() const;
  // The power is back: what was not synced before the cut is gone. Only with every connection closed.
  void powerOn();

  // Each write and sync fails with probability `rate` (0 turns the faults off).
  void setFaultRate(double rate, uint64_t seed = 0);
  // While full, every write that would make a file longer fails with SQLITE_FULL.
  void setDiskFull(bool full);

  long writes() const;
  long syncs() const;
  long faults() const;  // writes and syncs failed on purpose so far

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kelvora::test
