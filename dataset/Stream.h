// TStream: a sequence of bytes read and written at a position.
#pragma once

#include <cstdint>

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  // Bytes read (0 at or past the end).
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
  // The new position.
  virtual std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) = 0;
  virtual std::int32_t Size() = 0;
};
