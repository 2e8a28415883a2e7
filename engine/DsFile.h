// An operating-system file opened with the engine's access and sharing modes.
// Reads and writes at the current position; every failure is a return value, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Open modes: one access value, optionally or-ed with fmShareExclusive.
enum : std::uint32_t {
  fmOpenRead = 0x0000,
  fmOpenReadWrite = 0x0002,
  fmShareExclusive = 0x0010,  // nobody else may hold the file open
  fmShareDenyNone = 0x0040,   // others may open it too, unless one holds it exclusively
  fmCreate = 0xFF00,          // create the file anew, read-write (an existing file is emptied)
};

// Which file an operation failed on and the operating system's reason (0 when it gave none,
// as for a short read), for messages that name the cause.
struct TFileFault {
  std::string Path;
  int OsError = 0;
};

// The reason for people: the system's text for the error number, and "in use by another
// program" for a lock that another process holds.
std::string OsErrorText(int error);

class TDsFile {
 public:
  TDsFile() = default;
  ~TDsFile();
  TDsFile(const TDsFile&) = delete;
  TDsFile& operator=(const TDsFile&) = delete;

  bool Open(const std::string& path, std::uint32_t mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  bool Seek(std::int64_t offset);
  // Bytes read (fewer at the end of the file), or -1 on an error.
  std::int64_t Read(void* buffer, std::size_t count);
  // Bytes written, or -1 on an error.
  std::int64_t Write(const void* buffer, std::size_t count);
  // The file's length, or -1.
  std::int64_t Size() const;
  // Cuts or extends the file to `length` bytes.
  bool Truncate(std::int64_t length);

  // The path last given to Open, and the error number of the last failure (0 after a
  // successful Open); a lock held elsewhere is EWOULDBLOCK. An operation on a file that did not
  // open keeps the reason it did not.
  const std::string& Path() const { return path_; }
  int LastError() const { return error_; }

 private:
  bool Failed();

  int fd_ = -1;
  std::string path_;
  int error_ = 0;
};
