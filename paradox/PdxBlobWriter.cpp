#include "paradox/PdxBlobWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsDbUtils.h"
#include "engine/DsFile.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxBlobHandle.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"

namespace {

constexpr std::int64_t kMbBlock = 4096;  // the blob file's allocation unit
constexpr int kReferenceSize = 10;
constexpr std::uint8_t kOwnBlockType = 2;
constexpr std::uint32_t kOwnBlockIndex = 0xFF;
constexpr int kOwnBlockHeader = 9;
constexpr std::uint16_t kFirstModification = 1;

// The reader's handle on the blob file, opened for writing; a table that has lost its blob file
// (or never had one) gets a new one.
TEngineCode OpenForWriting(TPdxHandle& cursor, TDsFile*& file) {
  file = &cursor.BlobReader->MbFileHandle;
  if (file->IsOpen()) return ecOk;
  const std::string path = PdxCompanionPath(cursor.FileName, ".mb");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    if (TEngineCode code = PdxCreateBlobFile(path)) return code;
  return file->Open(path, cursor.CompanionOpenMode()) ? ecOk : ecCannotOpenFile;
}

// Appends a block of its own holding the value and answers its locator.
TEngineCode AppendOwnBlock(TPdxHandle& cursor, const std::uint8_t* data, std::uint32_t length,
                           bool translate, std::uint32_t& locator) {
  TDsFile* file = nullptr;
  if (TEngineCode code = OpenForWriting(cursor, file)) return code;
  const std::int64_t size = file->Size();
  if (size < 0) return ecCannotSeekFile;
  // A file shorter than its header block is not a blob file.
  if (size < kMbBlock) return ecInvalidDatabaseFile;
  const std::int64_t offset = (size + kMbBlock - 1) / kMbBlock * kMbBlock;
  const std::int64_t units =
      (kOwnBlockHeader + static_cast<std::int64_t>(length) + kMbBlock - 1) / kMbBlock;
  // The block's size is a 16-bit count of units; its offset shares the locator's 32 bits with
  // the index.
  if (units > 0xFFFF || offset + units * kMbBlock > 0x100000000LL) return ecCannotWriteFile;

  std::vector<std::uint8_t> block(static_cast<std::size_t>(units * kMbBlock), 0);
  block[0] = kOwnBlockType;
  PutLE16(block.data() + 1, static_cast<std::uint16_t>(units));
  PutLE32(block.data() + 3, length);
  PutLE16(block.data() + 7, kFirstModification);
  std::memcpy(block.data() + kOwnBlockHeader, data, length);
  if (translate) cursor.ToFileCharset(block.data() + kOwnBlockHeader, length);
  if (!file->Seek(offset)) return ecCannotSeekFile;
  if (file->Write(block.data(), block.size()) != static_cast<std::int64_t>(block.size()))
    return ecCannotWriteFile;
  locator = static_cast<std::uint32_t>(offset) | kOwnBlockIndex;
  return ecOk;
}

}  // namespace

bool PdxHasBlobFields(const TPdxTableDef& def) {
  return std::any_of(def.Fields.begin(), def.Fields.end(),
                     [](const TPdxFieldDef& field) { return IsBlobFieldType(field.Type); });
}

TEngineCode PdxCreateBlobFile(const std::string& path) {
  TDsFile file;
  if (!file.Open(path, fmCreate)) return ecCannotCreateFile;
  // Type 0 and a size of one unit; eight bytes of modification counts, zero in a new file;
  // blocks and sub-allocated blocks of 4K; an unknown byte; sub-allocation in 16-byte chunks,
  // 64 to a block, for values below 2K. The rest of the block is zero.
  std::vector<std::uint8_t> header(static_cast<std::size_t>(kMbBlock), 0);
  PutLE16(&header[1], 1);
  PutLE16(&header[11], static_cast<std::uint16_t>(kMbBlock));
  PutLE16(&header[13], static_cast<std::uint16_t>(kMbBlock));
  header[16] = 16;
  PutLE16(&header[17], 64);
  PutLE16(&header[19], 2048);
  return file.Write(header.data(), header.size()) == kMbBlock ? ecOk : ecCannotWriteFile;
}

TEngineCode PdxSetBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, const void* data,
                       std::uint32_t length) {
  if (!cursor) return ecInvalidHandle;
  if (cursor->ReadOnly) return ecTableReadOnly;
  if (!record) return ecInvalidParameter;
  // The reader's own check of the field: 45 for no such field, 26 for one that is no blob.
  TDsCustomField* field = nullptr;
  if (TEngineCode code = cursor->BlobReader->BlobField(fieldNumber, field)) return code;
  if (length > 0 && !data) return ecInvalidParameter;
  const bool translate = IsMemoFieldType(field->GetFieldType());
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::uint32_t leader = field->GetSize() - kReferenceSize;

  // The block first, so that a failure leaves the record as it was.
  std::uint32_t locator = 0;
  std::uint16_t modification = 0;
  if (length > leader) {
    if (TEngineCode code = AppendOwnBlock(*cursor, bytes, length, translate, locator)) return code;
    modification = kFirstModification;
  }
  std::uint8_t* slot = record + field->FieldOffset;
  std::memset(slot, 0, field->GetSize());
  if (length == 0) return ecOk;  // the blank slot
  const std::uint32_t inLeader = std::min(length, leader);
  std::memcpy(slot, bytes, inLeader);
  if (translate) cursor->ToFileCharset(slot, inLeader);
  PutLE32(slot + leader, locator);
  PutLE32(slot + leader + 4, length);
  PutLE16(slot + leader + 8, modification);
  return ecOk;
}
