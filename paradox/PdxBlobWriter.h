// TPdxBlobWriter: blob values given for record buffers, kept until the record is written.
//
// A value is given whole (PdxSetBlob) or piece by piece (PdxOpenBlob for writing, PdxPutBlob,
// PdxTruncateBlob); from then on the buffer's slot shows the value's leader and length, and the
// blob functions read that buffer's value from here. Nothing reaches the ".mb" file until the
// record is appended or modified: then each value longer than its slot's leader goes into the
// blob file (TPdxBlobSpace), its reference into the record, and the value that the stored record
// held before is freed once the record is written. A buffer that is read into or initialised
// afresh forgets its values, and so does a record that is not posted (PdxDiscardBlobs); deleting
// a record frees its values.
//
// The blob file is created with a table that has blob fields. One that has gone missing is made
// again only while no record refers to it: otherwise every reference would point into the new
// file's values, and the write is refused with ecDatabaseFileNotFound.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/DsTypes.h"

class TDsCustomField;
class TDsFile;
class TPdxBlobSpace;
class TPdxHandle;
struct TPdxTableDef;

// Whether a definition has a field that keeps its value in the blob file.
bool PdxHasBlobFields(const TPdxTableDef& def);

// Creates (or empties) the blob file at `path` with its header block alone, into `file` (left
// open, held exclusively); a file attached to a journal does so inside its open operation.
// ecCannotCreateFile when it cannot be created, ecCannotWriteFile when it cannot be emptied or
// its header written.
TEngineCode PdxCreateBlobFile(TDsFile& file, const std::string& path);

class TPdxBlobWriter {
 public:
  explicit TPdxBlobWriter(TPdxHandle& cursor);
  ~TPdxBlobWriter();

  // Mode 0 reads, 1 and 2 write: ecTableReadOnly on a read-only cursor. ecInvalidParameter or
  // ecNotABlobField for a field that is no blob.
  TEngineCode Open(std::uint8_t* record, int fieldNumber, int mode);
  // Writes `count` bytes at `position` of the value (zeros fill a gap before it).
  TEngineCode Put(std::uint8_t* record, int fieldNumber, std::uint32_t position,
                  std::uint32_t count, const void* source);
  // Cuts the value to `length` bytes (a longer length leaves it as it is).
  TEngineCode Truncate(std::uint8_t* record, int fieldNumber, std::uint32_t length);
  // Ends a writing: a value that was not changed is forgotten; a changed one stays given.
  TEngineCode Close(std::uint8_t* record, int fieldNumber);
  TEngineCode Set(std::uint8_t* record, int fieldNumber, const void* data, std::uint32_t length);
  // The value given for a field of a buffer and not stored yet; null when there is none.
  const std::string* Given(const std::uint8_t* record, int fieldNumber) const;
  // Inline, since every read of a record calls it and values are rarely given.
  void Discard(const std::uint8_t* record) {
    if (!given_.empty()) DiscardGiven(record);
  }
  void Discard(const std::uint8_t* record, int fieldNumber);

  // Before `image` is written over the stored record `old` (null for a new record): the values
  // given for it go into the blob file, and `image` comes back pointing at the image to write.
  TEngineCode Store(const std::uint8_t* old, const std::uint8_t*& image);
  // After that write: when it succeeded the values it replaced are freed and the buffer gets
  // the new references; otherwise the space Store took is freed again.
  void Finish(bool written);
  // After `old` was deleted: its values are freed.
  void Release(const std::uint8_t* old);
  bool HasBlobFields() const { return !fields_.empty(); }
  // After an operation was rolled back: the blob file's space is read afresh.
  void Forget();

 private:
  struct TGiven {
    std::uint8_t* record;
    std::string value;  // Windows-1251 for memos
    bool loaded = false;
    bool changed = false;
  };
  using TKey = std::pair<const std::uint8_t*, int>;

  TEngineCode Given(std::uint8_t* record, int fieldNumber, TGiven*& given);
  TEngineCode Load(TGiven& given, int fieldNumber);
  // The buffer's slot after a change: the leader, and the length with no locator yet.
  void ShowInSlot(const TGiven& given, TDsCustomField& field) const;
  // The blob file's space, opened (or made anew when nothing refers to it) for writing.
  TEngineCode Space(TPdxBlobSpace*& space);
  bool RecordsReferToBlobs();
  void FreeAll(const std::vector<std::uint32_t>& locators);

  TPdxHandle& cursor_;
  std::vector<TDsCustomField*> fields_;  // the blob fields whose slots hold a reference
  std::map<TKey, TGiven> given_;
  void DiscardGiven(const std::uint8_t* record);
  std::unique_ptr<TPdxBlobSpace> space_;
  // Of the store under way:
  std::vector<std::uint8_t> image_;
  std::vector<std::uint32_t> taken_, replaced_;
  std::vector<std::pair<TGiven*, TDsCustomField*>> stored_;
  std::vector<TKey> storedKeys_;
};
