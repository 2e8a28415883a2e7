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

 private:
  int fd_ = -1;
};
