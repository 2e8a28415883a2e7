#include "engine/DsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Sharing maps onto advisory locks: an exclusive open holds LOCK_EX, a shared one LOCK_SH, so
// an exclusive open fails while anyone else holds the file and a shared one fails while someone
// holds it exclusively.
bool LockFor(int fd, std::uint32_t mode) {
  int op = (mode & fmShareExclusive) ? LOCK_EX : LOCK_SH;
  while (flock(fd, op | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::string OsErrorText(int error) {
  if (error == EWOULDBLOCK) return "in use by another program";
  return std::strerror(error);
}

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
  int flags = O_CLOEXEC;
  if (create)
    flags |= O_CREAT | O_RDWR;  // truncated only once the lock is held
  else
    flags |= (mode & fmOpenReadWrite) ? O_RDWR : O_RDONLY;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return Failed();
  if (!LockFor(fd, mode) || (create && ::ftruncate(fd, 0) != 0)) {
    Failed();
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void TDsFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);  // also releases the lock
  fd_ = -1;
}

bool TDsFile::Seek(std::int64_t offset) {
  if (fd_ < 0) return false;
  if (offset < 0) {
    error_ = EINVAL;
    return false;
  }
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ||
         Failed();
}

std::int64_t TDsFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Failed();
      return -1;
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t TDsFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Failed();
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t TDsFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool TDsFile::Truncate(std::int64_t length) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}
