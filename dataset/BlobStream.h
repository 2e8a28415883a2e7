// TBlobStream: a stream over one blob field of one record buffer of a TDsPdxTable. A blob read
// in full from the active buffer is kept in the buffer's blob slot, so that a later stream
// over the same field of the same record reads it without the engine.
//
// A stream opened for writing (while the table edits or inserts) hands its bytes to the engine,
// which keeps the value with the record buffer and stores it in the ".mb" file when the record
// is posted; a cancelled record stores nothing. Mode bmWrite starts from an empty value,
// bmReadWrite from the stored one.
#pragma once

#include <cstdint>
#include <string>

#include "dataset/DataSetTypes.h"
#include "dataset/Stream.h"

class TField;
class TDsPdxTable;

class TBlobStream : public TStream {
 public:
  TBlobStream(TField& field, TBlobStreamMode mode);
  ~TBlobStream() override;

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int32_t Seek(std::int32_t offset, TSeekOrigin origin) override;
  std::int32_t Size() override;
  bool Cached() const { return cached_; }

 private:
  bool CachingAllowed() const;
  std::string* Slot() const;
  void EmptySlot();
  // Cuts the value at the position.
  void Truncate();

  TField& field_;
  TDsPdxTable& table_;
  std::uint8_t* record_ = nullptr;
  TBlobStreamMode mode_;
  int fieldNo_;
  bool opened_ = false;
  bool modified_ = false;  // something was written or cut
  std::int32_t position_ = 0;
  std::string partialCopy_;
  bool cached_ = false;
  std::int32_t copiedLength_ = 0;
};
