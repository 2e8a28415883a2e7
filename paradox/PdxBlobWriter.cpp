#include "paradox/PdxBlobWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsFile.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxBlobHandle.h"
#include "paradox/PdxBlobSpace.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "paradox/PdxTableDef.h"

namespace {

constexpr std::int64_t kMbBlock = 4096;
constexpr int kReferenceSize = 10;
constexpr std::uint16_t kModification = 1;
constexpr int kBlockHeaderSize = 6;

std::uint32_t Leader(TDsCustomField& field) {
  return field.GetSize() - kReferenceSize;
}

bool InBlobFile(const std::uint8_t* slot, TDsCustomField& field) {
  return GetLE32(slot + Leader(field) + 4) > Leader(field);
}

}  // namespace

bool PdxHasBlobFields(const TPdxTableDef& def) {
  return std::any_of(def.Fields.begin(), def.Fields.end(),
                     [](const TPdxFieldDef& field) { return IsBlobFieldType(field.Type); });
}

TEngineCode PdxCreateBlobFile(TDsFile& file, const std::string& path) {
  if (!file.Open(path, fmCreate)) return ecCannotCreateFile;
  if (!file.Truncate(0)) return ecCannotWriteFile;
  // Type 0 and a size of one unit; eight bytes of modification counts, zero in a new file;
  // blocks and sub-allocated blocks of 4K; an unknown byte; sub-allocation in 16-byte chunks,
  // 64 to a block, for values below 2K. The rest of the block is zero.
  std::vector<std::uint8_t> header(static_cast<std::size_t>(kMbBlock), 0);
  PutLE16(&header[1], 1);
  PutLE16(&header[11], static_cast<std::uint16_t>(kMbBlock));
  PutLE16(&header[13], static_cast<std::uint16_t>(kMbBlock));
  header[16] = 16;
  PutLE16(&header[17], 64);
  PutLE16(&header[19], TPdxBlobSpace::kSharedThreshold);
  return file.Write(header.data(), header.size()) == kMbBlock ? ecOk : ecCannotWriteFile;
}

TPdxBlobWriter::TPdxBlobWriter(TPdxHandle& cursor) : cursor_(cursor) {
  for (int n = 1; n <= cursor.Header->FieldCount(); ++n) {
    TDsCustomField* blob = nullptr;
    if (cursor.BlobReader->BlobField(n, blob) == ecOk) fields_.push_back(blob);
  }
}

TPdxBlobWriter::~TPdxBlobWriter() = default;

// --- values given -----------------------------------------------------------------------------

TEngineCode TPdxBlobWriter::Given(std::uint8_t* record, int fieldNumber, TGiven*& given) {
  if (cursor_.ReadOnly) return ecTableReadOnly;
  if (!record) return ecInvalidParameter;
  TDsCustomField* field = nullptr;
  if (TEngineCode code = cursor_.BlobReader->BlobField(fieldNumber, field)) return code;
  auto [it, made] = given_.try_emplace(TKey{record, fieldNumber});
  if (made) it->second.record = record;
  given = &it->second;
  return ecOk;
}

// The value as the record holds it, before the first change.
TEngineCode TPdxBlobWriter::Load(TGiven& given, int fieldNumber) {
  if (given.loaded) return ecOk;
  std::uint32_t size = 0;
  if (TEngineCode code = cursor_.BlobReader->GetBlobSize(given.record, fieldNumber, size))
    return code;
  std::string value(size, '\0');
  std::uint32_t got = 0;
  if (TEngineCode code =
          cursor_.BlobReader->GetBlob(given.record, fieldNumber, 0, size, value.data(), got))
    return code;
  if (got != size) return ecCannotReadFile;
  given.value = std::move(value);
  given.loaded = true;
  return ecOk;
}

void TPdxBlobWriter::ShowInSlot(const TGiven& given, TDsCustomField& field) const {
  std::uint8_t* slot = given.record + field.FieldOffset;
  std::memset(slot, 0, field.GetSize());
  const auto length = static_cast<std::uint32_t>(given.value.size());
  if (length == 0) return;  // the blank slot
  const std::uint32_t leader = Leader(field);
  const std::uint32_t inLeader = std::min(length, leader);
  std::memcpy(slot, given.value.data(), inLeader);
  if (IsMemoFieldType(field.GetFieldType())) cursor_.ToFileCharset(slot, inLeader);
  PutLE32(slot + leader + 4, length);
}

TEngineCode TPdxBlobWriter::Open(std::uint8_t* record, int fieldNumber, int mode) {
  if (!record) return ecInvalidParameter;
  TDsCustomField* field = nullptr;
  if (TEngineCode code = cursor_.BlobReader->BlobField(fieldNumber, field)) return code;
  if (mode == 0) return ecOk;
  TGiven* given = nullptr;
  return Given(record, fieldNumber, given);
}

TEngineCode TPdxBlobWriter::Put(std::uint8_t* record, int fieldNumber, std::uint32_t position,
                                std::uint32_t count, const void* source) {
  TGiven* given = nullptr;
  if (TEngineCode code = Given(record, fieldNumber, given)) return code;
  if (count > 0 && !source) return ecInvalidParameter;
  if (position > UINT32_MAX - count) return ecInvalidBlobOffset;
  if (TEngineCode code = Load(*given, fieldNumber)) return code;
  if (given->value.size() < std::size_t{position} + count)
    given->value.resize(std::size_t{position} + count, '\0');
  if (count > 0) std::memcpy(given->value.data() + position, source, count);
  given->changed = true;
  ShowInSlot(*given, *cursor_.FieldByNumber(fieldNumber));
  return ecOk;
}

TEngineCode TPdxBlobWriter::Truncate(std::uint8_t* record, int fieldNumber, std::uint32_t length) {
  TGiven* given = nullptr;
  if (TEngineCode code = Given(record, fieldNumber, given)) return code;
  if (length == 0) {
    given->value.clear();
    given->loaded = true;
  } else if (TEngineCode code = Load(*given, fieldNumber)) {
    return code;
  }
  if (given->value.size() > length) given->value.resize(length);
  given->changed = true;
  ShowInSlot(*given, *cursor_.FieldByNumber(fieldNumber));
  return ecOk;
}

TEngineCode TPdxBlobWriter::Close(std::uint8_t* record, int fieldNumber) {
  auto it = given_.find(TKey{record, fieldNumber});
  if (it != given_.end() && !it->second.changed) given_.erase(it);
  return ecOk;
}

TEngineCode TPdxBlobWriter::Set(std::uint8_t* record, int fieldNumber, const void* data,
                                std::uint32_t length) {
  if (length > 0 && !data) return ecInvalidParameter;
  TGiven* given = nullptr;
  if (TEngineCode code = Given(record, fieldNumber, given)) return code;
  given->value.assign(static_cast<const char*>(data), length);
  given->loaded = given->changed = true;
  ShowInSlot(*given, *cursor_.FieldByNumber(fieldNumber));
  return ecOk;
}

const std::string* TPdxBlobWriter::Given(const std::uint8_t* record, int fieldNumber) const {
  if (given_.empty()) return nullptr;
  auto it = given_.find(TKey{record, fieldNumber});
  return it != given_.end() && it->second.changed ? &it->second.value : nullptr;
}

void TPdxBlobWriter::DiscardGiven(const std::uint8_t* record) {
  given_.erase(given_.lower_bound(TKey{record, 0}), given_.lower_bound(TKey{record + 1, 0}));
}

void TPdxBlobWriter::Discard(const std::uint8_t* record, int fieldNumber) {
  given_.erase(TKey{record, fieldNumber});
}

// --- the blob file ----------------------------------------------------------------------------

// Whether a record of the table holds a value beyond its leader: a linear pass over the data
// blocks, made only when the blob file is missing.
bool TPdxBlobWriter::RecordsReferToBlobs() {
  TPdxHeader* h = cursor_.PdxHeader();
  if (h->GetRecordCount() == 0) return false;
  const std::int32_t size = cursor_.GetRecordSize();
  std::vector<std::uint8_t> block(static_cast<std::size_t>(h->BlockSize()));
  for (int n = 1; n <= h->FileBlocks(); ++n) {
    // What cannot be read is taken to refer to the file: the safe answer.
    if (!cursor_.FileHandle.Seek(h->BlockOffset(n))) return true;
    const std::int64_t got = cursor_.FileHandle.Read(block.data(), block.size());
    if (got < kBlockHeaderSize) return true;
    const auto offsetField = static_cast<std::int16_t>(GetLE16(block.data() + 4));
    const std::int64_t records =
        std::min<std::int64_t>(offsetField / size + 1, (got - kBlockHeaderSize) / size);
    for (std::int64_t r = 0; r < records; ++r) {
      const std::uint8_t* image = block.data() + kBlockHeaderSize + r * size;
      for (TDsCustomField* field : fields_)
        if (InBlobFile(image + field->FieldOffset, *field)) return true;
    }
  }
  return false;
}

TEngineCode TPdxBlobWriter::Space(TPdxBlobSpace*& space) {
  TDsFile& file = cursor_.BlobReader->MbFileHandle;
  if (!file.IsOpen()) {
    const std::string path = PdxCompanionPath(cursor_.FileName, ".mb");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      if (RecordsReferToBlobs()) {
        cursor_.FileFault = {path, ENOENT};
        return ecDatabaseFileNotFound;
      }
      if (TEngineCode code = PdxCreateBlobFile(file, path)) {
        cursor_.NoteFileFault(file);
        return code;
      }
      // Made held exclusively; shared from now on unless the table is held exclusively.
      if (!(cursor_.CompanionOpenMode() & fmShareExclusive) && !file.ShareLock()) {
        cursor_.NoteFileFault(file);
        return ecCannotOpenFile;
      }
    } else if (!file.Open(path, cursor_.CompanionOpenMode())) {
      cursor_.NoteFileFault(file);
      return ecCannotOpenFile;
    }
    space_.reset();
  }
  if (!space_) space_ = std::make_unique<TPdxBlobSpace>(file);
  space = space_.get();
  return ecOk;
}

void TPdxBlobWriter::FreeAll(const std::vector<std::uint32_t>& locators) {
  if (locators.empty() || !cursor_.BlobReader->MbFileHandle.IsOpen()) return;
  TPdxBlobSpace* space = nullptr;
  if (Space(space) != ecOk) return;
  // Space that cannot be freed stays taken: a loss of room, never of a value.
  for (std::uint32_t locator : locators) space->Free(locator);
}

// --- storing with a record --------------------------------------------------------------------

TEngineCode TPdxBlobWriter::Store(const std::uint8_t* old, const std::uint8_t*& image) {
  taken_.clear();
  replaced_.clear();
  stored_.clear();
  storedKeys_.clear();
  bool copied = false;
  for (TDsCustomField* field : fields_) {
    const std::uint32_t leader = Leader(*field);
    const int number = field->FieldIndex + 1;
    auto given = given_.end();
    if (!given_.empty()) given = given_.find(TKey{image, number});
    if (given != given_.end() && given->second.changed) {
      if (!copied) {
        image_.assign(image, image + cursor_.GetRecordSize());
        copied = true;
      }
      std::uint8_t* slot = image_.data() + field->FieldOffset;
      const std::string& value = given->second.value;
      ShowInSlot(given->second, *field);
      std::memcpy(slot, given->second.record + field->FieldOffset, field->GetSize());
      if (value.size() > leader) {
        std::vector<std::uint8_t> bytes(value.begin(), value.end());
        if (IsMemoFieldType(field->GetFieldType()))
          cursor_.ToFileCharset(bytes.data(), bytes.size());
        TPdxBlobSpace* space = nullptr;
        std::uint32_t locator = 0;
        TEngineCode code = Space(space);
        if (code == ecOk)
          code = space->Allocate(bytes.data(), static_cast<std::uint32_t>(bytes.size()), locator);
        if (code != ecOk) {
          if (code != ecDatabaseFileNotFound)
            cursor_.NoteFileFault(cursor_.BlobReader->MbFileHandle);
          Finish(false);
          return code;
        }
        taken_.push_back(locator);
        PutLE32(slot + leader, locator);
        PutLE16(slot + leader + 8, kModification);
      }
      stored_.emplace_back(&given->second, field);
      storedKeys_.push_back(given->first);
    }
    // The value the stored record held goes once the record holds another.
    if (old && InBlobFile(old + field->FieldOffset, *field)) {
      const std::uint8_t* before = old + field->FieldOffset + leader;
      const std::uint8_t* after = (copied ? image_.data() : image) + field->FieldOffset + leader;
      if (std::memcmp(before, after, 8) != 0) replaced_.push_back(GetLE32(before));
    }
  }
  if (copied) image = image_.data();
  return ecOk;
}

void TPdxBlobWriter::Forget() {
  if (space_) space_->Forget();
}

void TPdxBlobWriter::Finish(bool written) {
  if (written) {
    FreeAll(replaced_);
    for (auto& [given, field] : stored_)
      std::memcpy(given->record + field->FieldOffset, image_.data() + field->FieldOffset,
                  field->GetSize());
    for (const TKey& key : storedKeys_) given_.erase(key);
  } else {
    FreeAll(taken_);
    // What the failed write left in the blob file is read afresh before the next value.
    if (space_) space_->Forget();
    // The buffers show their values again, with no locator.
    for (auto& [given, field] : stored_) ShowInSlot(*given, *field);
  }
  taken_.clear();
  replaced_.clear();
  stored_.clear();
  storedKeys_.clear();
}

void TPdxBlobWriter::Release(const std::uint8_t* old) {
  std::vector<std::uint32_t> locators;
  for (TDsCustomField* field : fields_)
    if (InBlobFile(old + field->FieldOffset, *field))
      locators.push_back(GetLE32(old + field->FieldOffset + Leader(*field)));
  FreeAll(locators);
}
