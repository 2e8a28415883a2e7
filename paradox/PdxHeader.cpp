#include "paradox/PdxHeader.h"

#include <cstring>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "paradox/PdxField.h"

namespace {

constexpr std::uint32_t kNewTableEncryptionWord = 0xFF00FF00;
constexpr int kNameMax = 63;  // bytes of a field name, without its NUL

}  // namespace

std::size_t PdxNameListOffset(int versionClass, int fieldCount) {
  const int tableNameArea = versionClass == 5 ? 261 : 79;
  return static_cast<std::size_t>(6 * fieldCount + 4 + tableNameArea);
}

int PdxFixedHeaderSize(int versionClass) {
  return versionClass == 1 || versionClass == 2
             ? TPdxHeader::kFixedSize
             : TPdxHeader::kFixedSize + TPdxHeader::kExtensionSize;
}

int PdxVersionClass(std::uint8_t fileVersion) {
  switch (fileVersion) {
    case 3:
      return 1;
    case 4:
      return 2;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return 3;
    case 10:
    case 11:
      return 4;
    case 12:
      return 5;
    default:
      return 0;
  }
}

TPdxHeader::TPdxHeader(TDsCustomHandle* handle, TDsFile* fileHandle)
    : TDsCustomHeader(handle, fileHandle) {}

int TPdxHeader::GetFixedHeaderSize() {
  return PdxFixedHeaderSize(VersionClass());
}

bool TPdxHeader::IsEncrypted() {
  switch (VersionClass()) {
    case 0:
      return false;
    case 1:
    case 2:
      return Get32(0x25) != 0;
    default:
      // From class 3 on, 0x25 holds a fixed marker and the password word moves to 0x5C.
      return Get32(0x5C) != 0;
  }
}

// A Paradox table keeps no deleted records: a deletion has already removed the record from its
// block, so the count drops by one. A recall has nothing to bring back and leaves the count.
void TPdxHeader::SetDeletedCount(std::int32_t count) {
  if (count > GetDeletedCount()) SetRecordCount(GetRecordCount() - 1);
}

TEngineCode TPdxHeader::SeekFieldArea() {
  return FileHandle && FileHandle->Seek(GetFixedHeaderSize()) ? ecOk : ecCannotSeekFile;
}

// --- reading --------------------------------------------------------------------------------

TEngineCode TPdxHeader::Open() {
  if (TEngineCode code = ReadHeader()) return code;
  if (!IsVersionSupported()) return ecInvalidDatabaseFile;
  if (IsEncrypted()) return ecTableCrypted;
  if (TEngineCode code = CheckLayout()) return code;
  return ReadFieldList();
}

TEngineCode TPdxHeader::ReadHeader() {
  Image.fill(0);
  if (TEngineCode code = SeekStart()) return code;
  if (FileHandle->Read(Image.data(), kFixedSize) != kFixedSize) return ecCannotReadFile;
  if (VersionClass() == 0) return ecInvalidDatabaseFile;
  if (VersionClass() >= 3 &&
      FileHandle->Read(Image.data() + kFixedSize, kExtensionSize) != kExtensionSize)
    return ecCannotReadFile;
  return ecOk;
}

TEngineCode TPdxHeader::CheckLayout() {
  const int recordSize = GetRecordSize();
  if (BlockSize() == 0 || GetHeaderSize() < GetFixedHeaderSize() || recordSize == 0 ||
      recordSize > BlockSize() - 6 || GetRecordCount() < 0 ||
      GetRecordCount() > static_cast<std::int32_t>(kMaxRecordCount))
    return ecInvalidDatabaseFile;
  // Every block the header counts must be in the file: the count bounds every walk of the chain,
  // so a count the file cannot back would let a looping chain run that many blocks.
  const std::int64_t size = FileHandle->Size();
  if (size < 0 || BlockOffset(FileBlocks() + 1) > size) return ecInvalidDatabaseFile;
  return ecOk;
}

TEngineCode TPdxHeader::ReadFieldList() {
  Clear();
  const int n = Image[0x21];
  if (n == 0) return ecInvalidDatabaseFile;
  if (TEngineCode code = SeekFieldArea()) return code;
  const int areaSize = GetHeaderSize() - GetFixedHeaderSize();
  if (areaSize <= 0) return ecInvalidDatabaseFile;
  std::vector<std::uint8_t> area(static_cast<std::size_t>(areaSize), 0);
  const std::int64_t got = FileHandle->Read(area.data(), area.size());
  if (got < 0) return ecCannotReadFile;
  // Only what both the header area and the file hold counts; names running past it are refused.
  const std::size_t end = static_cast<std::size_t>(got);

  std::size_t namePos = PdxNameListOffset(VersionClass(), n);
  if (namePos > end) return ecInvalidDatabaseFile;
  int offset = 0;
  for (int i = 0; i < n; ++i) {
    const auto* nul =
        static_cast<const std::uint8_t*>(std::memchr(area.data() + namePos, 0, end - namePos));
    if (!nul) return ecInvalidDatabaseFile;
    const std::size_t length = static_cast<std::size_t>(nul - (area.data() + namePos));
    std::string name(reinterpret_cast<const char*>(area.data() + namePos),
                     std::min<std::size_t>(length, kNameMax));
    namePos += length + 1;
    if (Handle) Handle->FromFileCharset(name.data(), name.size());

    auto field = std::make_unique<TPdxField>(this, area[2 * i], area[2 * i + 1]);
    if (!field->SlotFitsType()) {
      Clear();
      return ecInvalidDatabaseFile;
    }
    field->FieldIndex = static_cast<std::int16_t>(i);
    field->FieldOffset = static_cast<std::uint16_t>(offset);
    field->SetName(name);
    offset += field->GetPhysicalSize();
    AddField(std::move(field));
  }
  // Slots reaching past the record would make every decode read beyond the record image.
  if (offset > GetRecordSize()) {
    Clear();
    return ecInvalidDatabaseFile;
  }
  return ecOk;
}

// --- writing --------------------------------------------------------------------------------

TEngineCode TPdxHeader::WriteHeader() {
  if (TEngineCode code = SeekStart()) return code;
  const int size = GetFixedHeaderSize();
  return FileHandle->Write(Image.data(), static_cast<std::size_t>(size)) == size
             ? ecOk
             : ecCannotWriteFile;
}

TEngineCode TPdxHeader::WriteAll() {
  if (TEngineCode code = WriteHeader()) return code;
  return WriteFieldList();
}

CP_TYPE TPdxHeader::TableCodePage() const {
  return Handle ? static_cast<CP_TYPE>(Handle->CodePage) : ascii_ANSI;
}

std::size_t TPdxHeader::FieldAreaUsed() {
  const int n = FieldCount();
  std::size_t used = PdxNameListOffset(VersionClass(), n) + 2 * static_cast<std::size_t>(n) +
                     LanguageDriverName(TableCodePage()).size() + 1;
  for (auto& field : Fields) used += field->GetName().size() + 1;
  return used;
}

TEngineCode TPdxHeader::WriteFieldList() {
  if (TEngineCode code = SeekFieldArea()) return code;
  const int areaSize = GetHeaderSize() - GetFixedHeaderSize();
  const int n = FieldCount();
  const std::string_view driver = LanguageDriverName(TableCodePage());
  if (areaSize <= 0 || FieldAreaUsed() > static_cast<std::size_t>(areaSize))
    return ecInvalidDatabaseFile;

  std::vector<std::uint8_t> area(static_cast<std::size_t>(areaSize), 0);
  std::size_t pos = 0;
  for (auto& field : Fields) {
    auto* pdx = static_cast<TPdxField*>(field.get());
    area[pos++] = pdx->TypeByte;
    area[pos++] = pdx->TypeByte == pxfBCD ? static_cast<std::uint8_t>(pdx->Places) : pdx->SizeByte;
  }
  pos = PdxNameListOffset(VersionClass(), n);
  for (auto& field : Fields) {
    std::string name = field->GetName();
    if (Handle) Handle->ToFileCharset(name.data(), name.size());
    std::memcpy(area.data() + pos, name.data(), name.size());
    pos += name.size() + 1;
  }
  for (int i = 1; i <= n; ++i, pos += 2) PutLE16(&area[pos], static_cast<std::uint16_t>(i));
  std::memcpy(area.data() + pos, driver.data(), driver.size());
  return FileHandle->Write(area.data(), area.size()) == areaSize ? ecOk : ecCannotWriteFile;
}

void TPdxHeader::ComputeFieldOffsets() {
  int offset = 0;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    Fields[i]->FieldIndex = static_cast<std::int16_t>(i);
    Fields[i]->FieldOffset = static_cast<std::uint16_t>(offset);
    offset += Fields[i]->GetSize();
  }
}

void TPdxHeader::PrepareNewHeader() {
  const int n = FieldCount();
  const int versionClass = VersionClass();
  SetFieldCount(static_cast<std::uint8_t>(n));
  SetKeyFieldCount(static_cast<std::uint8_t>(KeyFieldCount()));
  const int length = GetFixedHeaderSize() + static_cast<int>(FieldAreaUsed());
  int recordSize = 0;
  for (auto& field : Fields) recordSize += field->GetSize();
  Set16(0x51, static_cast<std::uint16_t>(length));
  SetHeaderSize(static_cast<std::uint16_t>((length + 2047) / 2048 * 2048));
  SetRecordSize(static_cast<std::uint16_t>(recordSize));
  Image[0x04] = 2;
  if (versionClass != 1 && versionClass != 2) Set32(0x25, kNewTableEncryptionWord);
  if (versionClass >= 1 && versionClass <= 4) Image[0x29] = SortOrderByte(TableCodePage());
  Set16(0x56, 0x0020);
  Set16(0x64, static_cast<std::uint16_t>(n + 1));
  Set16(0x66, static_cast<std::uint16_t>(n + 1));
}

void TPdxHeader::MakeKeyed(int keyFields) {
  Image[0x04] = 0;
  Image[0x23] = static_cast<std::uint8_t>(keyFields);
  Image[0x29] = SortOrderByte(TableCodePage());
}

void TPdxHeader::SetVersionWords(std::uint16_t word) {
  Set16(0x58, word);
  Set16(0x5A, word);
}
