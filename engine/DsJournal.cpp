#include "engine/DsJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsByteCoding.h"
#include "engine/DsFile.h"

namespace {

constexpr char kMagic[8] = {'P', 'D', 'X', 'J', 'R', 'N', 'L', 1};
constexpr std::size_t kRecordHead = 1 + 8 + 4;  // slot, offset, length

std::uint32_t Checksum(std::uint32_t seed, const std::uint8_t* p, std::size_t n) {
  std::uint32_t h = 2166136261u ^ seed;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

void Put64(std::vector<std::uint8_t>& out, std::int64_t v) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::int64_t Get64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<std::int64_t>(v);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadAll(int fd, std::int64_t offset, void* buffer, std::size_t count) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, p + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SameFile(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// A journal's header as read back.
struct THeaderRead {
  std::uint32_t nonce = 0;
  std::vector<std::int64_t> sizes;
  std::vector<std::string> names;
  std::int64_t end = 0;  // where the records begin
};

// False when the file holds no whole, checked header: then no change reached the table.
bool ReadHeader(int fd, THeaderRead& header) {
  std::uint8_t fixed[sizeof kMagic + 4 + 1];
  if (!ReadAll(fd, 0, fixed, sizeof fixed) || std::memcmp(fixed, kMagic, sizeof kMagic) != 0)
    return false;
  header.nonce = GetLE32(fixed + sizeof kMagic);
  const int slots = fixed[sizeof kMagic + 4];
  std::vector<std::uint8_t> bytes(fixed, fixed + sizeof fixed);
  std::int64_t at = sizeof fixed;
  for (int i = 0; i < slots; ++i) {
    std::uint8_t entry[10];
    if (!ReadAll(fd, at, entry, sizeof entry)) return false;
    const std::size_t length = GetLE16(entry + 8);
    std::string name(length, '\0');
    if (length > 0 && !ReadAll(fd, at + 10, name.data(), length)) return false;
    bytes.insert(bytes.end(), entry, entry + sizeof entry);
    bytes.insert(bytes.end(), name.begin(), name.end());
    header.sizes.push_back(Get64(entry));
    header.names.push_back(name);
    at += 10 + static_cast<std::int64_t>(length);
  }
  std::uint8_t sum[4];
  if (!ReadAll(fd, at, sum, sizeof sum)) return false;
  if (GetLE32(sum) != Checksum(0, bytes.data(), bytes.size())) return false;
  header.end = at + 4;
  return true;
}

// Restores the old pages that `fd`'s journal holds and the files' old lengths, then syncs
// them. True when nothing was left to undo or everything was undone.
bool PlayBack(int fd, const std::string& journalPath) {
  THeaderRead header;
  if (!ReadHeader(fd, header)) return true;
  const std::string folder = FolderOf(journalPath);
  const std::size_t slots = header.sizes.size();
  std::vector<int> files(slots, -1);
  auto fileOf = [&](std::size_t slot) {
    if (files[slot] < 0) {
      const std::string path = folder + header.names[slot];
      files[slot] = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (files[slot] < 0 && errno == ENOENT) files[slot] = DsDisk::OpenCreating(path, O_RDWR);
    }
    return files[slot];
  };
  bool ok = true;
  std::vector<std::uint8_t> record;
  for (std::int64_t at = header.end;;) {
    std::uint8_t head[kRecordHead];
    if (!ReadAll(fd, at, head, sizeof head)) break;
    const std::size_t slot = head[0];
    const std::int64_t offset = Get64(head + 1);
    const std::uint32_t length = GetLE32(head + 9);
    if (slot >= slots || offset < 0 || length > TDsJournal::kPageSize) break;
    record.assign(head, head + sizeof head);
    record.resize(sizeof head + length + 4);
    if (!ReadAll(fd, at + static_cast<std::int64_t>(sizeof head), record.data() + sizeof head,
                 length + 4))
      break;
    const std::uint8_t* sum = record.data() + sizeof head + length;
    if (GetLE32(sum) != Checksum(header.nonce, record.data(), sizeof head + length)) break;
    const int file = fileOf(slot);
    if (file < 0 || DsDisk::WriteAt(file, record.data() + sizeof head, length, offset) !=
                        static_cast<std::int64_t>(length))
      ok = false;
    at += static_cast<std::int64_t>(sizeof head + length + 4);
  }
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::string path = folder + header.names[slot];
    if (header.names[slot].empty()) continue;
    if (header.sizes[slot] < 0) {
      if (files[slot] >= 0) ::close(files[slot]);
      files[slot] = -1;
      if (SizeOf(path) >= 0 && !DsDisk::Remove(path)) ok = false;
      continue;
    }
    const int file = fileOf(slot);
    if (file < 0 || !DsDisk::Truncate(file, header.sizes[slot]) || !DsDisk::Sync(file)) ok = false;
  }
  for (int file : files)
    if (file >= 0) ::close(file);
  return ok && DsDisk::SyncFolderOf(journalPath);
}

// Opens the journal at `path` and takes its lock; -1 with `busy` set when another program's
// operation holds it, -1 alone when there is none. Retries when the file was replaced between
// the open and the lock.
int OpenLocked(const std::string& path, bool create, bool shared, bool& busy) {
  busy = false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path.c_str(), (shared ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) fd = DsDisk::OpenCreating(path, O_RDWR);
    if (fd < 0) return -1;
    int rc;
    while ((rc = flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      ::close(fd);
      busy = true;
      return -1;
    }
    if (SameFile(fd, path)) return fd;
    ::close(fd);  // removed or replaced by its owner meanwhile
  }
  busy = true;
  return -1;
}

}  // namespace

// --- opening --------------------------------------------------------------------------------

TEngineCode TDsJournal::Recover(const std::string& tablePath, bool readOnly) {
  const std::string path = PathFor(tablePath);
  if (SizeOf(path) < 0) return ecOk;
  bool busy = false;
  const int fd = OpenLocked(path, /*create=*/false, /*shared=*/readOnly, busy);
  if (fd < 0) return busy ? TEngineCode{ecTableBusy} : TEngineCode{ecOk};
  THeaderRead header;
  TEngineCode code = ecOk;
  if (!ReadHeader(fd, header)) {
    // Nothing was changed under this journal; a reader leaves it to the next writer.
    if (!readOnly && !DsDisk::Remove(path)) code = ecCannotWriteFile;
  } else if (readOnly) {
    code = ecInterruptedWrite;
  } else if (!PlayBack(fd, path) || !DsDisk::Remove(path) || !DsDisk::SyncFolderOf(path)) {
    code = ecCannotWriteFile;
  }
  ::close(fd);
  return code;
}

// --- operations -----------------------------------------------------------------------------

TDsJournal::~TDsJournal() {
  if (depth_ > 0) {
    depth_ = 1;
    Rollback();
  }
}

TEngineCode TDsJournal::Begin() {
  ++depth_;
  return ecOk;
}

TEngineCode TDsJournal::Commit() {
  if (depth_ == 0) return ecOk;
  if (--depth_ > 0) return ecOk;
  if (doomed_) {
    Undo();
    return ecCannotWriteFile;
  }
  return Finish();
}

TEngineCode TDsJournal::Rollback() {
  if (depth_ == 0) return ecOk;
  if (--depth_ > 0) {
    Doom();
    return ecOk;
  }
  return Undo();
}

TEngineCode TDsJournal::Finish() {
  if (!started_) {
    Reset();
    return ecOk;
  }
  bool ok = true;
  for (int slot = 0; slot < kFileSlots && ok; ++slot) {
    if (!changed_[slot]) continue;
    const int file = ::open(paths_[slot].c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;  // removed by the operation
    ok = DsDisk::Sync(file);
    ::close(file);
  }
  // Removing the journal commits; the folder's sync makes the removal last.
  if (!ok || !DsDisk::Remove(journalPath_)) {
    Undo();
    return ecCannotWriteFile;
  }
  DsDisk::SyncFolderOf(journalPath_);
  Reset();
  return ecOk;
}

TEngineCode TDsJournal::Undo() {
  if (!started_) {
    Reset();
    return ecOk;
  }
  const bool ok = PlayBack(fd_, journalPath_) && DsDisk::Remove(journalPath_) &&
                  DsDisk::SyncFolderOf(journalPath_);
  Reset();  // a journal that could not be played back stays for the next opening
  return ok ? TEngineCode{ecOk} : TEngineCode{ecCannotWriteFile};
}

void TDsJournal::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  depth_ = 0;
  started_ = false;
  unsynced_ = false;
  doomed_ = false;
  end_ = 0;
  made_.fill(false);
  changed_.fill(false);
  for (auto& pages : saved_) pages.clear();
}

// --- changes --------------------------------------------------------------------------------

bool TDsJournal::Allowed(int slot) const {
  return depth_ > 0 && !doomed_ && slot >= 0 && slot < kFileSlots && !paths_[slot].empty();
}

bool TDsJournal::EnsureStarted() {
  if (started_) return true;
  bool busy = false;
  fd_ = OpenLocked(journalPath_, /*create=*/true, /*shared=*/false, busy);
  if (fd_ < 0) return false;
  // A journal left by an interruption since this table was opened is undone first.
  if (SizeOf(journalPath_) > 0 && (!PlayBack(fd_, journalPath_) || !DsDisk::Truncate(fd_, 0))) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  std::random_device random;
  nonce_ = random();
  std::vector<std::uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
  Put32(bytes, nonce_);
  bytes.push_back(kFileSlots);
  for (int slot = 0; slot < kFileSlots; ++slot) {
    oldSize_[slot] = made_[slot] || paths_[slot].empty() ? -1 : SizeOf(paths_[slot]);
    const std::string name = NameOf(paths_[slot]);
    Put64(bytes, oldSize_[slot]);
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    bytes.push_back(static_cast<std::uint8_t>(name.size() >> 8));
    bytes.insert(bytes.end(), name.begin(), name.end());
  }
  Put32(bytes, Checksum(0, bytes.data(), bytes.size()));
  const bool ok = DsDisk::WriteAt(fd_, bytes.data(), bytes.size(), 0) ==
                  static_cast<std::int64_t>(bytes.size());
  if (!ok) {
    DsDisk::Remove(journalPath_);
    ::close(fd_);
    fd_ = -1;
    Doom();
    return false;
  }
  end_ = static_cast<std::int64_t>(bytes.size());
  started_ = true;
  unsynced_ = true;
  // Every operation rewrites the table's header page: kept now, synced with the header.
  if (!SavePages(kTableFile, 0, 1) || !DsDisk::SyncFolderOf(journalPath_)) {
    Doom();
    return false;
  }
  return true;
}

bool TDsJournal::SavePages(int slot, std::int64_t from, std::int64_t to) {
  const std::int64_t old = oldSize_[slot];
  if (to > old) to = old;
  std::vector<std::uint8_t> records;
  int file = -1;
  bool ok = true;
  for (std::int64_t page = from / kPageSize; ok && page * kPageSize < to; ++page) {
    if (!saved_[slot].insert(page).second) continue;
    if (file < 0) file = ::open(paths_[slot].c_str(), O_RDONLY | O_CLOEXEC);
    const std::int64_t at = page * kPageSize;
    const auto length = static_cast<std::uint32_t>(std::min(kPageSize, old - at));
    const std::size_t start = records.size();
    records.push_back(static_cast<std::uint8_t>(slot));
    Put64(records, at);
    Put32(records, length);
    records.resize(start + kRecordHead + length);
    ok = file >= 0 && ReadAll(file, at, records.data() + start + kRecordHead, length);
    Put32(records, Checksum(nonce_, records.data() + start, kRecordHead + length));
  }
  if (file >= 0) ::close(file);
  if (ok && !records.empty()) {
    ok = DsDisk::WriteAt(fd_, records.data(), records.size(), end_) ==
         static_cast<std::int64_t>(records.size());
    end_ += static_cast<std::int64_t>(records.size());
    unsynced_ = true;
  }
  // Synced before the change it guards is made.
  if (ok && unsynced_) ok = DsDisk::Sync(fd_);
  if (ok) unsynced_ = false;
  if (!ok) Doom();
  return ok;
}

bool TDsJournal::BeforeWrite(int slot, std::int64_t offset, std::size_t count) {
  if (!Allowed(slot) || !EnsureStarted()) return false;
  changed_[slot] = true;
  return SavePages(slot, offset, offset + static_cast<std::int64_t>(count));
}

bool TDsJournal::BeforeTruncate(int slot, std::int64_t size) {
  if (!Allowed(slot) || !EnsureStarted()) return false;
  changed_[slot] = true;
  return SavePages(slot, size, oldSize_[slot]);
}

bool TDsJournal::BeforeCreate(int slot) {
  if (!Allowed(slot) || !EnsureStarted()) return false;
  changed_[slot] = true;
  return true;
}

bool TDsJournal::RemoveFile(int slot) {
  if (!Allowed(slot) || !EnsureStarted()) return false;
  if (SizeOf(paths_[slot]) < 0) return true;
  changed_[slot] = true;
  if (SavePages(slot, 0, oldSize_[slot]) && DsDisk::Remove(paths_[slot])) return true;
  Doom();
  return false;
}
