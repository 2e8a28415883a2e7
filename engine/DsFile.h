// An operating-system file opened with the engine's access and sharing modes.
// Reads and writes at the current position; every failure is a return value, never an exception.
//
// A file attached to a table's journal (TDsJournal) reports every change to it first: the
// journal keeps the old bytes, so the change can be undone. Such a file refuses to change
// outside one of the journal's operations. Every call that changes the disk goes through the
// fault injector (DsFaults).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TDsJournal;

// Open modes: one access value, optionally or-ed with fmShareExclusive.
enum : std::uint32_t {
  fmOpenRead = 0x0000,
  fmOpenReadWrite = 0x0002,
  fmShareExclusive = 0x0010,  // nobody else may hold the file open
  fmShareDenyNone = 0x0040,   // others may open it too, unless one holds it exclusively
  // Opens the file read-write, creating it when absent, and holds it exclusively whatever the
  // sharing asked for; its old content stays until the caller truncates it.
  fmCreate = 0xFF00,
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
  // Whether the last Open made the file (it did not exist before).
  bool Created() const { return created_; }
  // Trades an exclusive hold for a shared one.
  bool ShareLock();

  // Changes to the file go through `journal` as its file number `slot`.
  void Attach(TDsJournal* journal, int slot) {
    journal_ = journal;
    slot_ = slot;
  }

  bool Seek(std::int64_t offset);
  // Bytes read (fewer at the end of the file), or -1 on an error.
  std::int64_t Read(void* buffer, std::size_t count);
  // Bytes written, or -1 on an error.
  std::int64_t Write(const void* buffer, std::size_t count);
  // The file's length, or -1.
  std::int64_t Size() const;
  // Cuts or extends the file to `length` bytes.
  bool Truncate(std::int64_t length);
  bool Sync();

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
  std::int64_t position_ = 0;
  bool created_ = false;
  TDsJournal* journal_ = nullptr;
  int slot_ = 0;
};

// The raw calls that change the disk, each counted by the fault injector; false (with errno)
// on failure. A call the injector skips reports success.
namespace DsDisk {
std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset);
bool Truncate(int fd, std::int64_t size);
bool Sync(int fd);
// Makes the directory entries of the folder holding `path` durable.
bool SyncFolderOf(const std::string& path);
bool Remove(const std::string& path);
// open(2) with O_CREAT: -1 on failure (also when the injector stops or fails it).
int OpenCreating(const std::string& path, int flags);
}  // namespace DsDisk
