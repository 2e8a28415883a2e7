#include "paradox/PdxBlobHandle.h"

#include <algorithm>
#include <cstring>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"

namespace {

constexpr int kReferenceSize = 10;
constexpr std::uint32_t kOwnBlockIndex = 0xFF;
constexpr int kOwnBlockData = 9;  // a blob's bytes after the start of its own block
constexpr int kEntryTable = 12;   // the entry table after the start of a shared block
constexpr int kEntrySize = 5;

}  // namespace

TPdxBlobHandle::TPdxBlobHandle(TPdxHandle* owner) : Owner(owner) {
  if (MbFileHandle.Open(PdxCompanionPath(owner->FileName, ".mb"), owner->CompanionOpenMode()) &&
      MbFileHandle.Seek(0))
    MbFileHandle.Read(MbHeader.data(), MbHeader.size());
}

TEngineCode TPdxBlobHandle::MbFault(TEngineCode code) {
  Owner->NoteFileFault(MbFileHandle);
  return code;
}

TEngineCode TPdxBlobHandle::BlobField(int fieldNumber, TDsCustomField*& field) const {
  field = Owner->FieldByNumber(fieldNumber);
  if (!field) return ecInvalidParameter;
  // A slot too narrow for its reference would put the reference before the slot.
  if (!IsBlobFieldType(field->GetFieldType()) || field->GetSize() < kReferenceSize)
    return ecNotABlobField;
  return ecOk;
}

TEngineCode TPdxBlobHandle::GetBlobSize(const std::uint8_t* record, int fieldNumber,
                                        std::uint32_t& size) {
  TDsCustomField* field = nullptr;
  if (TEngineCode code = BlobField(fieldNumber, field)) return code;
  const std::uint8_t* reference = record + field->FieldOffset + field->GetSize() - kReferenceSize;
  const std::uint32_t length = GetLE32(reference + 4);
  // A blob beyond its leader lies in the ".mb" file, from its block on: a length the file cannot
  // hold is a damaged reference, refused before anyone makes room for it.
  if (length > static_cast<std::uint32_t>(field->GetSize() - kReferenceSize)) {
    const std::int64_t block = GetLE32(reference) & ~0xFFu;
    const std::int64_t fileSize = MbFileHandle.Size();
    if (fileSize < 0 || block + kOwnBlockData + static_cast<std::int64_t>(length) > fileSize)
      return MbFault(ecCannotReadFile);
  }
  size = length;
  return ecOk;
}

TEngineCode TPdxBlobHandle::GetBlob(const std::uint8_t* record, int fieldNumber,
                                    std::uint32_t offset, std::uint32_t count, void* destination,
                                    std::uint32_t& bytesRead) {
  bytesRead = 0;
  TDsCustomField* field = nullptr;
  if (TEngineCode code = BlobField(fieldNumber, field)) return code;
  const bool translate = IsMemoFieldType(field->GetFieldType());
  const std::uint8_t* slot = record + field->FieldOffset;
  const std::uint32_t leader = field->GetSize() - kReferenceSize;
  const std::uint8_t* reference = slot + leader;
  const std::uint32_t locator = GetLE32(reference);
  const std::uint32_t length = GetLE32(reference + 4);

  // Never past the blob's end.
  count = offset >= length ? 0 : std::min(count, length - offset);
  if (count == 0) return ecOk;  // also when the caller gave no destination for an empty read
  auto* out = static_cast<std::uint8_t*>(destination);
  if (length <= leader) {
    std::memcpy(out, slot + offset, count);
    if (translate) Owner->FromFileCharset(out, count);
    bytesRead = count;
    return ecOk;
  }

  const std::int64_t block = locator & ~0xFFu;
  const std::uint32_t index = locator & 0xFFu;
  std::int64_t start = block + kOwnBlockData + offset;
  if (index != kOwnBlockIndex) {
    std::uint8_t entry[kEntrySize];
    if (!MbFileHandle.Seek(block + kEntryTable + kEntrySize * static_cast<std::int64_t>(index)))
      return MbFault(ecCannotSeekFile);
    if (MbFileHandle.Read(entry, sizeof entry) != kEntrySize) return MbFault(ecCannotReadFile);
    start = block + 16 * static_cast<std::int64_t>(entry[0]) + offset;
  }
  if (!MbFileHandle.Seek(start)) return MbFault(ecCannotSeekFile);
  const std::int64_t got = MbFileHandle.Read(out, count);
  if (got < 0) return MbFault(ecCannotReadFile);
  bytesRead = static_cast<std::uint32_t>(got);
  if (translate) Owner->FromFileCharset(out, bytesRead);
  // The file ends before the blob does (cut short, or a reference past its end): a short read
  // is a failure, not a shorter blob.
  if (bytesRead != count) return MbFault(ecCannotReadFile);
  return ecOk;
}
