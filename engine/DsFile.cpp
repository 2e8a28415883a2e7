#include "engine/DsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/DsFaults.h"
#include "engine/DsJournal.h"

namespace {

bool Lock(int fd, int op) {
  while (flock(fd, op | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Sharing maps onto advisory locks: an exclusive open (and every create) holds LOCK_EX, a
// shared one LOCK_SH, so an exclusive open fails while anyone else holds the file and a shared
// one fails while someone holds it exclusively.
bool LockFor(int fd, std::uint32_t mode) {
  const bool create = (mode & fmCreate) == fmCreate;
  return Lock(fd, create || (mode & fmShareExclusive) ? LOCK_EX : LOCK_SH);
}

}  // namespace

std::string OsErrorText(int error) {
  if (error == EWOULDBLOCK) return "in use by another program";
  return std::strerror(error);
}

// --- the raw calls --------------------------------------------------------------------------

namespace DsDisk {

std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
  switch (DsFaults::Next()) {
    case DsFaults::TVerdict::Fail:
      errno = EIO;
      return -1;
    case DsFaults::TVerdict::Skip:
      return static_cast<std::int64_t>(count);
    case DsFaults::TVerdict::Run:
      break;
  }
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd, p + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

namespace {

// Runs `call` unless the injector says otherwise.
template <typename Call>
bool Guarded(Call call) {
  switch (DsFaults::Next()) {
    case DsFaults::TVerdict::Fail:
      errno = EIO;
      return false;
    case DsFaults::TVerdict::Skip:
      return true;
    case DsFaults::TVerdict::Run:
      break;
  }
  return call();
}

}  // namespace

bool Truncate(int fd, std::int64_t size) {
  return Guarded([&] { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; });
}

bool Sync(int fd) {
  return Guarded([&] { return ::fsync(fd) == 0; });
}

bool SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return Guarded([&] {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  });
}

bool Remove(const std::string& path) {
  return Guarded([&] { return ::unlink(path.c_str()) == 0 || errno == ENOENT; });
}

int OpenCreating(const std::string& path, int flags) {
  int fd = -1;
  const bool ran = Guarded([&] {
    fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0;
  });
  if (ran && fd < 0) errno = EIO;  // a skipped create has no file to answer with
  return fd;
}

}  // namespace DsDisk

// --- TDsFile --------------------------------------------------------------------------------

TDsFile::~TDsFile() {
  Close();
}

bool TDsFile::Failed() {
  error_ = errno;
  return false;
}

bool TDsFile::Open(const std::string& path, std::uint32_t mode) {
  Close();
  path_ = path;
  error_ = 0;
  const bool create = (mode & fmCreate) == fmCreate;
  created_ = false;
  int fd;
  if (create) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      if (journal_ && !journal_->BeforeCreate(slot_)) return Failed();
      fd = DsDisk::OpenCreating(path, O_RDWR | O_EXCL);
      created_ = fd >= 0;
    }
  } else {
    fd = ::open(path.c_str(), ((mode & fmOpenReadWrite) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  }
  if (fd < 0) return Failed();
  if (!LockFor(fd, mode)) {
    Failed();
    ::close(fd);
    return false;
  }
  fd_ = fd;
  position_ = 0;
  return true;
}

void TDsFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);  // also releases the lock
  fd_ = -1;
}

bool TDsFile::ShareLock() {
  return fd_ >= 0 && (Lock(fd_, LOCK_SH) || Failed());
}

bool TDsFile::Seek(std::int64_t offset) {
  if (fd_ < 0) return false;
  if (offset < 0) {
    error_ = EINVAL;
    return false;
  }
  position_ = offset;
  return true;
}

std::int64_t TDsFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(position_ + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Failed();
      return -1;
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  position_ += static_cast<std::int64_t>(done);
  return static_cast<std::int64_t>(done);
}

std::int64_t TDsFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  if (journal_ && !journal_->BeforeWrite(slot_, position_, count)) {
    error_ = EIO;
    return -1;
  }
  const std::int64_t done = DsDisk::WriteAt(fd_, buffer, count, position_);
  if (done < 0) Failed();
  if (done > 0) position_ += done;
  if (journal_ && done != static_cast<std::int64_t>(count)) journal_->Doom();
  return done;
}

bool TDsFile::Truncate(std::int64_t length) {
  if (fd_ < 0 || length < 0) return false;
  if (journal_ && !journal_->BeforeTruncate(slot_, length)) {
    error_ = EIO;
    return false;
  }
  if (DsDisk::Truncate(fd_, length)) return true;
  Failed();
  if (journal_) journal_->Doom();
  return false;
}

bool TDsFile::Sync() {
  return fd_ >= 0 && (DsDisk::Sync(fd_) || Failed());
}

std::int64_t TDsFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}
