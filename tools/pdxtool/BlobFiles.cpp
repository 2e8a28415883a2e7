#include "tools/pdxtool/BlobFiles.h"

#include <cstring>
#include <fstream>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"

namespace {

constexpr std::uint32_t kGraphicLeader = 8;

struct TMagic {
  const char* Bytes;
  std::size_t Size;
  const char* Extension;
};

constexpr TMagic kMagics[] = {
    {"BM", 2, ".bmp"},
    {"GIF8", 4, ".gif"},
    {"\x89PNG", 4, ".png"},
    {"\xFF\xD8\xFF", 3, ".jpg"},
};

// A field name as part of a file name: characters that a path treats specially become "_".
std::string FileNamePart(const std::string& utf8) {
  std::string part = utf8;
  for (char& c : part) {
    if (c == '/' || c == '\\' || c == '\0' || c == ':' || c == ' ') c = '_';
  }
  return part;
}

}  // namespace

TBlobFiles::TBlobFiles(TPdxHandle* cursor, TTableText& text, std::string dir,
                       std::string tableName)
    : cursor_(cursor),
      dir_(std::move(dir)),
      tableName_(std::move(tableName)),
      pieces_(cursor, text) {
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

std::string TBlobFiles::Extension(TFieldType type, const std::uint8_t* record, int fieldNumber,
                                  std::uint32_t skip) {
  if (IsMemoFieldType(type)) return ".txt";
  std::uint8_t head[4] = {};
  std::uint32_t got = 0;
  if (PdxGetBlob(cursor_, record, fieldNumber, skip, sizeof head, head, got) != ecOk) got = 0;
  for (const TMagic& m : kMagics) {
    if (got >= m.Size && std::memcmp(head, m.Bytes, m.Size) == 0) return m.Extension;
  }
  return ".bin";
}

TEngineCode TBlobFiles::Write(TDsCustomField& field, int fieldNumber, const std::uint8_t* record,
                              std::int32_t recordNumber, std::string& path) {
  const TFieldType type = BaseFieldType(field.GetFieldType());
  const std::uint32_t skip = type == ftGraphic ? kGraphicLeader : 0;
  path = dir_ + tableName_ + "_" + std::to_string(recordNumber) + "_" +
         FileNamePart(Win1251ToUtf8(field.GetName())) + Extension(type, record, fieldNumber, skip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return ecCannotWriteFile;
  struct FileSink final : TPieceSink {
    std::ofstream& file;
    explicit FileSink(std::ofstream& f) : file(f) {}
    void Put(std::string_view piece) override {
      file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
  } sink(file);
  if (IsMemoFieldType(type)) {
    pieces_.SelectText(record, fieldNumber);
  } else {
    pieces_.SelectBinary(record, fieldNumber, TBinaryForm::Raw, skip);
  }
  if (TEngineCode rc = pieces_.Deliver(sink)) return rc;
  file.close();
  return file ? ecOk : ecCannotWriteFile;
}
