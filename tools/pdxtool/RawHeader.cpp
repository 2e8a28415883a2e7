#include "tools/pdxtool/RawHeader.h"

#include <algorithm>
#include <cstring>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsFile.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHeader.h"

namespace {

// The NUL-terminated text at `at`, moving `at` past its terminator; false when no terminator
// lies before `end`.
bool TakeText(const std::vector<std::uint8_t>& b, std::size_t& at, std::size_t end,
              std::string& text) {
  if (at > end) return false;
  auto first = b.begin() + static_cast<std::ptrdiff_t>(at);
  auto nul = std::find(first, b.begin() + static_cast<std::ptrdiff_t>(end), 0);
  if (nul == b.begin() + static_cast<std::ptrdiff_t>(end)) return false;
  text.assign(first, nul);
  at = static_cast<std::size_t>(nul - b.begin()) + 1;
  return true;
}

}  // namespace

TEngineCode ReadRawHeader(const std::string& path, TRawHeader& header) {
  header = {};
  TDsFile file;
  if (!file.Open(path, fmOpenRead | fmShareDenyNone)) return ecCannotOpenFile;

  std::vector<std::uint8_t> b(TPdxHeader::kFixedSize);
  if (file.Read(b.data(), b.size()) != static_cast<std::int64_t>(b.size())) {
    return ecCannotReadFile;
  }
  header.RecordSize = GetLE16(&b[0x00]);
  header.HeaderSize = GetLE16(&b[0x02]);
  header.BlockSize = b[0x05] * 1024;
  header.RecordCount = static_cast<std::int32_t>(GetLE32(&b[0x06]));
  header.UsedBlocks = GetLE16(&b[0x0A]);
  header.FileBlocks = GetLE16(&b[0x0C]);
  header.FirstBlock = GetLE16(&b[0x0E]);
  header.LastBlock = GetLE16(&b[0x10]);
  header.FileType = b[0x04];
  header.KeyFields = b[0x23];
  header.FileVersion = b[0x39];
  header.VersionClass = PdxVersionClass(header.FileVersion);
  if (header.VersionClass == 0) return ecInvalidDatabaseFile;

  const auto fieldArea = static_cast<std::size_t>(PdxFixedHeaderSize(header.VersionClass));
  const std::size_t end = header.HeaderSize;
  if (end < fieldArea) return ecInvalidDatabaseFile;
  b.resize(end);
  const auto rest = static_cast<std::int64_t>(end - TPdxHeader::kFixedSize);
  if (file.Read(b.data() + TPdxHeader::kFixedSize, static_cast<std::size_t>(rest)) != rest) {
    return ecCannotReadFile;
  }

  const std::size_t n = b[0x21];
  std::size_t at = fieldArea + PdxNameListOffset(header.VersionClass, static_cast<int>(n));
  if (at > end) return ecInvalidDatabaseFile;
  header.Fields.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    TRawField& f = header.Fields[i];
    f.TypeByte = b[fieldArea + 2 * i];
    f.SizeByte = b[fieldArea + 2 * i + 1];
    if (f.TypeByte == pxfBCD) {
      f.Places = f.SizeByte;
      f.SizeByte = kPdxBCDSlotSize;
    }
    if (!TakeText(b, at, end, f.Name)) return ecInvalidDatabaseFile;
  }
  // The field numbers, then the driver name; older versions store none.
  at += 2 * n;
  if (at < end && !TakeText(b, at, end, header.LanguageDriver)) header.LanguageDriver.clear();
  return ecOk;
}
