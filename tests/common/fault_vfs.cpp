/*
 * Wraps SQLite's default VFS so that the writes to each named file stay in memory, in 4096-byte
 * blocks, until xSync copies them to the real file. xRead lays those blocks over the real file's
 * bytes below `valid`. vfsOpen builds a FaultFile header at the start of the file object SQLite
 * allocates and opens the real VFS's file object right after it; every handle open on the same
 * name shares one PathState. All handles share one State, which holds the mutex, the per-path
 * caches, the counters and the cut and fault settings; each write and sync takes that mutex,
 * counts towards a pending cut and may fail by injection. After a cut, writes still land in
 * memory, but syncs fail and deletes do nothing until powerOn drops every cache; temporary files
 * bypass all of this.
 */
#include "common/fault_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvora::test {

namespace {

// The cache's unit: a 200-byte write at offset 5000 lands in block 1 (5000 / 4096), at bytes 904
// to 1103 of that block.
constexpr int64_t kBlock = 4096;

// What memory holds of one file that the real file does not have yet.
struct PathState {
  std::map<int64_t, std::vector<unsigned char>> blocks;  // written since the last sync, by block index
  int64_t size = 0;                                      // the file's size as its users see it
  int64_t valid = 0;                                     // the real file's bytes below this are still current
  // cutNow writes through the first entry only, and xClose removes a handle, so a path with no
  // handle open keeps its blocks off the real file at a torn cut.
  std::vector<sqlite3_file*> handles;                    // open real handles, for writing through
};

// `base` must come first so that the sqlite3_file pointer SQLite passes can be cast to this
// struct; `real` points into the same allocation, just past this struct, where the real VFS's file
// object lives.
struct FaultFile {
  sqlite3_file base;
  FaultVfs::State* vfs;
  std::shared_ptr<PathState> path;  // null: a temporary file, passed through untouched
  sqlite3_file* real;
};

}  // namespace

// One per FaultVfs. The registered vfs carries a pointer back here in pAppData, so every callback
// finds it. The mutex guards the paths, counters, rng and cut settings; `cut` is atomic so that
// isCut can read it without the lock.
struct FaultVfs::State {
  sqlite3_vfs vfs{};
  sqlite3_vfs* orig = nullptr;
  sqlite3_io_methods methods{};
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<PathState>> paths;
  std::atomic<bool> cut{false};
  // -1 means no cut is pending; a positive value is the number of writes and syncs left before the
  // power goes.
  long cutCountdown = -1;
  bool tornCut = false;
  uint64_t cutSeed = 0;
  double faultRate = 0;
  bool diskFull = false;
  // Fixed seed 1 until setFaultRate reseeds it, so a run's failures repeat from one run to the
  // next.
  std::mt19937_64 rng{1};
  long writes = 0, syncs = 0, faults = 0;

  // Draws uniformly from [0, 1) and fails when the draw is below the rate: with a rate of 0.25,
  // about one call in four fails. A rate of 0 returns before drawing, so the rng does not advance.
  bool injectFault() {
    if (faultRate <= 0) return false;
    if (std::uniform_real_distribution<double>(0, 1)(rng) >= faultRate) return false;
    ++faults;
    return true;
  }

  // Counts one write or sync towards a pending cut; true when the power is off.
  bool countAndCheckCut() {
    // With cutAfter(3), the third write or sync brings the count to 0 and cuts the power, and that
    // same call already sees the power off.
    if (cutCountdown > 0 && --cutCountdown == 0) cutNow(tornCut, cutSeed);
    return cut.load();
  }

  void cutNow(bool torn, uint64_t seed) {
    // exchange turns a second cut into a no-op, so the first cut's torn choice stands.
    if (cut.exchange(true)) return;
    cutCountdown = -1;
    if (!torn) return;
    // Some of what was in the cache reached the platter before the power went.
    std::mt19937_64 pick(seed);
    for (auto& [name, p] : paths) {
      if (p->handles.empty()) continue;
      sqlite3_file* real = p->handles.front();
      for (auto& [index, block] : p->blocks) {
        if (pick() % 2 == 0) continue;
        const int64_t start = index * kBlock;
        // Clips the last block to the file's size: with a size of 5000, block 1 writes 904 bytes.
        const int64_t n = std::min(kBlock, p->size - start);
        if (n > 0) real->pMethods->xWrite(real, block.data(), static_cast<int>(n), start);
      }
    }
  }
};

namespace {

FaultFile* asFault(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f);
}

// Reads `n` bytes of the real file at `offset`; bytes past its end read as zeros.
int readReal(sqlite3_file* real, unsigned char* out, int64_t n, int64_t offset) {
  // Returns at once when nothing is asked for, without calling the real read.
  if (n <= 0) return SQLITE_OK;
  const int rc = real->pMethods->xRead(real, out, static_cast<int>(n), offset);
  // SQLite's VFS rules make a short read zero-fill the rest of the buffer, so those bytes already
  // read as zeros.
  return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

// Returns the cached block, or creates it zero-filled and seeded with the real file's bytes below
// `valid`, so a partial write keeps the bytes around it. Returns null when that read fails; the
// pointer stays usable because std::map nodes never move.
std::vector<unsigned char>* blockOf(PathState& p, sqlite3_file* real, int64_t index) {
  auto it = p.blocks.find(index);
  if (it != p.blocks.end()) return &it->second;
  std::vector<unsigned char> block(kBlock, 0);
  const int64_t start = index * kBlock;
  if (start < p.valid && readReal(real, block.data(), std::min(kBlock, p.valid - start), start) != SQLITE_OK) {
    return nullptr;
  }
  return &p.blocks.emplace(index, std::move(block)).first->second;
}

int xClose(sqlite3_file* file) {
  FaultFile* f = asFault(file);
  if (f->path) {
    std::lock_guard lock(f->vfs->mutex);
    std::erase(f->path->handles, f->real);
  }
  const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  f->~FaultFile();
  return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  FaultFile* f = asFault(file);
  if (!f->path) return f->real->pMethods->xRead(f->real, buffer, amount, offset);
  std::lock_guard lock(f->vfs->mutex);
  PathState& p = *f->path;
  auto* out = static_cast<unsigned char*>(buffer);
  // Zeroing first makes any range with no cached block and no current real bytes read as zeros.
  std::memset(out, 0, static_cast<std::size_t>(amount));
  const int64_t end = offset + amount;
  const int64_t available = std::min(end, p.size);
  // Walks one block at a time: a cached block wins, otherwise the real file's bytes below `valid`,
  // otherwise the zeros. Reading 100 bytes at 5950 with a size of 6000 copies 50 bytes and returns
  // a short read.
  for (int64_t pos = offset; pos < available;) {
    const int64_t index = pos / kBlock;
    const int64_t stop = std::min((index + 1) * kBlock, available);
    if (auto it = p.blocks.find(index); it != p.blocks.end()) {
      std::memcpy(out + (pos - offset), it->second.data() + (pos - index * kBlock),
                  static_cast<std::size_t>(stop - pos));
    } else if (pos < p.valid) {
      // Only the part below `valid` still matches the real file; the rest stays zero.
      const int rc = readReal(f->real, out + (pos - offset), std::min(stop, p.valid) - pos, pos);
      if (rc != SQLITE_OK) return rc;
    }
    pos = stop;
  }
  return available < end ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FaultFile* f = asFault(file);
  if (!f->path) return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
  FaultVfs::State& s = *f->vfs;
  std::lock_guard lock(s.mutex);
  ++s.writes;
  PathState& p = *f->path;
  const int64_t end = offset + amount;
  // After the cut the dying process still sees its own writes; none of them will ever be synced.
  if (!s.countAndCheckCut()) {
    if (s.diskFull && end > p.size) {
      ++s.faults;
      return SQLITE_FULL;
    }
    // Picks the error by whether the write would grow the file: ending past `size` gives
    // SQLITE_FULL.
    if (s.injectFault()) return end > p.size ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  const auto* in = static_cast<const unsigned char*>(buffer);
  for (int64_t pos = offset; pos < end;) {
    const int64_t index = pos / kBlock;
    const int64_t stop = std::min((index + 1) * kBlock, end);
    auto* block = blockOf(p, f->real, index);
    if (block == nullptr) return SQLITE_IOERR_WRITE;
    std::memcpy(block->data() + (pos - index * kBlock), in + (pos - offset), static_cast<std::size_t>(stop - pos));
    pos = stop;
  }
  // The size only grows here; a write inside the file leaves it as it is.
  p.size = std::max(p.size, end);
  return SQLITE_OK;
}

// Truncates only in memory; the real file is trimmed at the next sync. With a size of 5000, blocks
// 2 and up are dropped and block 1 is zeroed from byte 904, so a later extension reads zeros
// there.
int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
  FaultFile* f = asFault(file);
  if (!f->path) return f->real->pMethods->xTruncate(f->real, size);
  std::lock_guard lock(f->vfs->mutex);
  PathState& p = *f->path;
  p.size = size;
  p.valid = std::min(p.valid, static_cast<int64_t>(size));
  std::erase_if(p.blocks, [&](const auto& b) { return b.first * kBlock >= size; });
  if (auto it = p.blocks.find(size / kBlock); it != p.blocks.end()) {
    std::fill(it->second.begin() + (size % kBlock), it->second.end(), 0);
  }
  return SQLITE_OK;
}

// Flushes every cached block of the path, whichever handle wrote it. First it trims the real file
// to `valid`, so stale bytes past an earlier truncation cannot survive, then it writes the blocks,
// then it sets the real length to `size`. Only after every step succeeds is the cache dropped; a
// failure leaves the cache in place for a later sync.
int xSync(sqlite3_file* file, int flags) {
  FaultFile* f = asFault(file);
  if (!f->path) return f->real->pMethods->xSync(f->real, flags);
  FaultVfs::State& s = *f->vfs;
  std::lock_guard lock(s.mutex);
  ++s.syncs;
  // A sync after the cut fails before any injection draw, and nothing reaches the real file.
  if (s.countAndCheckCut()) return SQLITE_IOERR_FSYNC;
  if (s.injectFault()) return SQLITE_IOERR_FSYNC;
  PathState& p = *f->path;
  sqlite3_file* real = f->real;
  sqlite3_int64 realSize = 0;
  if (int rc = real->pMethods->xFileSize(real, &realSize); rc != SQLITE_OK) return rc;
  if (p.valid < realSize) {
    if (int rc = real->pMethods->xTruncate(real, p.valid); rc != SQLITE_OK) return rc;
  }
  for (const auto& [index, block] : p.blocks) {
    const int64_t start = index * kBlock;
    const int64_t n = std::min(kBlock, p.size - start);
    if (n <= 0) continue;
    if (int rc = real->pMethods->xWrite(real, block.data(), static_cast<int>(n), start); rc != SQLITE_OK) return rc;
  }
  if (int rc = real->pMethods->xFileSize(real, &realSize); rc != SQLITE_OK) return rc;
  // The real length can still differ from `size`: the file may have been extended by a truncate
  // past its last block, or the real file may be longer.
  if (realSize != p.size) {
    if (int rc = real->pMethods->xTruncate(real, p.size); rc != SQLITE_OK) return rc;
  }
  p.blocks.clear();
  p.valid = p.size;
  // The real file is this test's platter: its own fsync would only slow the tests down.
  return SQLITE_OK;
}

// Reports the size as the file's users see it, which can differ from the real file's size until
// the next sync.
int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
  FaultFile* f = asFault(file);
  if (!f->path) return f->real->pMethods->xFileSize(f->real, size);
  std::lock_guard lock(f->vfs->mutex);
  *size = f->path->size;
  return SQLITE_OK;
}

// Locking goes straight to the real handle, so connections coordinate through the real files as
// usual.
int xLock(sqlite3_file* file, int level) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xLock(real, level);
}
int xUnlock(sqlite3_file* file, int level) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xUnlock(real, level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xCheckReservedLock(real, out);
}
int xFileControl(sqlite3_file* file, int op, void* arg) {
  FaultFile* f = asFault(file);
  // Size hints would grow the real file behind the cache's back.
  if (f->path && (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE)) return SQLITE_OK;
  return f->real->pMethods->xFileControl(f->real, op, arg);
}
// The real file's sector size and device characteristics are passed on unchanged.
int xSectorSize(sqlite3_file* file) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xSectorSize(real);
}
int xDeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xDeviceCharacteristics(real);
}
// The WAL index is shared memory, never durable: SQLite rebuilds it from the WAL after a crash.
int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xShmMap(real, region, size, extend, out);
}
int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void xShmBarrier(sqlite3_file* file) {
  sqlite3_file* real = asFault(file)->real;
  real->pMethods->xShmBarrier(real);
}
int xShmUnmap(sqlite3_file* file, int deleteFlag) {
  sqlite3_file* real = asFault(file)->real;
  return real->pMethods->xShmUnmap(real, deleteFlag);
}
// No memory mapping: every read goes through xRead, which sees the unsynced writes.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
// Nothing to release, since xFetch never maps anything.
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

FaultVfs::State* stateOf(sqlite3_vfs* vfs) {
  return static_cast<FaultVfs::State*>(vfs->pAppData);
}

// Builds the FaultFile in the szOsFile bytes SQLite allocated. pMethods stays null until the real
// open succeeds, so that under SQLite's rules no xClose follows a failed open.
int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  FaultVfs::State& s = *stateOf(vfs);
  auto* f = new (file) FaultFile{};
  f->base.pMethods = nullptr;
  f->vfs = &s;
  // The real VFS's file object sits directly after the header; the constructor's szOsFile makes
  // room for both.
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(FaultFile));
  const int rc = s.orig->xOpen(s.orig, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    f->~FaultFile();
    file->pMethods = nullptr;
    return rc;
  }
  f->base.pMethods = &s.methods;
  // Only named files that are not deleted on close get a cache. The first opener of a name sets
  // `size` and `valid` from the real length; later openers join the same PathState, so they see
  // writes that are not yet synced.
  if (name != nullptr && (flags & SQLITE_OPEN_DELETEONCLOSE) == 0) {
    std::lock_guard lock(s.mutex);
    auto& p = s.paths[name];
    if (!p) {
      p = std::make_shared<PathState>();
      sqlite3_int64 size = 0;
      f->real->pMethods->xFileSize(f->real, &size);
      p->size = p->valid = size;
    }
    p->handles.push_back(f->real);
    f->path = p;
  }
  return SQLITE_OK;
}

// Drops a path's cache only when no handle is open on it. After a cut, it reports success without
// deleting, so the real file stays as the cut left it.
int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  FaultVfs::State& s = *stateOf(vfs);
  {
    std::lock_guard lock(s.mutex);
    if (s.cut) return SQLITE_OK;  // nothing happens any more
    if (auto it = s.paths.find(name); it != s.paths.end() && it->second->handles.empty()) s.paths.erase(it);
  }
  return s.orig->xDelete(s.orig, name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xAccess(orig, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xFullPathname(orig, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xDlOpen(orig, name);
}
void vfsDlError(sqlite3_vfs* vfs, int n, char* out) {
  auto* orig = stateOf(vfs)->orig;
  orig->xDlError(orig, n, out);
}
void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xDlSym(orig, handle, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* handle) {
  auto* orig = stateOf(vfs)->orig;
  orig->xDlClose(orig, handle);
}
int vfsRandomness(sqlite3_vfs* vfs, int n, char* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xRandomness(orig, n, out);
}
int vfsSleep(sqlite3_vfs* vfs, int micros) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xSleep(orig, micros);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xCurrentTime(orig, out);
}
int vfsGetLastError(sqlite3_vfs* vfs, int n, char* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xGetLastError(orig, n, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  auto* orig = stateOf(vfs)->orig;
  return orig->xCurrentTimeInt64(orig, out);
}

}  // namespace

// Version 3 of io_methods brings the shared-memory and fetch entries; iVersion 2 of the VFS brings
// xCurrentTimeInt64.
FaultVfs::FaultVfs() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.orig = sqlite3_vfs_find(nullptr);
  if (s.orig == nullptr) throw std::runtime_error("no default SQLite VFS");
  s.methods = sqlite3_io_methods{3,
                                 xClose,
                                 xRead,
                                 xWrite,
                                 xTruncate,
                                 xSync,
                                 xFileSize,
                                 xLock,
                                 xUnlock,
                                 xCheckReservedLock,
                                 xFileControl,
                                 xSectorSize,
                                 xDeviceCharacteristics,
                                 xShmMap,
                                 xShmLock,
                                 xShmBarrier,
                                 xShmUnmap,
                                 xFetch,
                                 xUnfetch};
  s.vfs.iVersion = 2;
  // One allocation holds the FaultFile header plus the real VFS's file object.
  s.vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + s.orig->szOsFile;
  s.vfs.mxPathname = s.orig->mxPathname;
  s.vfs.zName = "kelvora-fault";
  s.vfs.pAppData = &s;
  s.vfs.xOpen = vfsOpen;
  s.vfs.xDelete = vfsDelete;
  s.vfs.xAccess = vfsAccess;
  s.vfs.xFullPathname = vfsFullPathname;
  s.vfs.xDlOpen = vfsDlOpen;
  s.vfs.xDlError = vfsDlError;
  s.vfs.xDlSym = vfsDlSym;
  s.vfs.xDlClose = vfsDlClose;
  s.vfs.xRandomness = vfsRandomness;
  s.vfs.xSleep = vfsSleep;
  s.vfs.xCurrentTime = vfsCurrentTime;
  s.vfs.xGetLastError = vfsGetLastError;
  s.vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
  // The second argument makes this VFS the default, so connections opened without a VFS name use
  // it.
  sqlite3_vfs_register(&s.vfs, 1);
}

FaultVfs::~FaultVfs() {
  sqlite3_vfs_unregister(&state_->vfs);
  // Makes the wrapped VFS the default again.
  sqlite3_vfs_register(state_->orig, 1);
}

void FaultVfs::cut(bool torn, uint64_t seed) {
  std::lock_guard lock(state_->mutex);
  state_->cutNow(torn, seed);
}

void FaultVfs::cutAfter(long n, bool torn, uint64_t seed) {
  std::lock_guard lock(state_->mutex);
  // A count of zero or less cuts at once rather than leaving a countdown that would never fire.
  if (n <= 0) {
    state_->cutNow(torn, seed);
    return;
  }
  state_->cutCountdown = n;
  state_->tornCut = torn;
  state_->cutSeed = seed;
}

bool FaultVfs::isCut() const {
  return state_->cut.load();
}

void FaultVfs::powerOn() {
  std::lock_guard lock(state_->mutex);
  // Clears every cache, so files opened from now on start from exactly what the real files hold.
  state_->paths.clear();
  state_->cut = false;
  state_->cutCountdown = -1;
}

void FaultVfs::setFaultRate(double rate, uint64_t seed) {
  std::lock_guard lock(state_->mutex);
  state_->faultRate = rate;
  // Reseeding makes the failures depend only on the seed and the order of the writes and syncs.
  state_->rng.seed(seed);
}

void FaultVfs::setDiskFull(bool full) {
  std::lock_guard lock(state_->mutex);
  state_->diskFull = full;
}

long FaultVfs::writes() const {
  std::lock_guard lock(state_->mutex);
  return state_->writes;
}
long FaultVfs::syncs() const {
  std::lock_guard lock(state_->mutex);
  return state_->syncs;
}
long FaultVfs::faults() const {
  std::lock_guard lock(state_->mutex);
  return state_->faults;
}

}  // namespace kelvora::test
