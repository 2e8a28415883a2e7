// `dump --blob-dir`: each blob value written to a file of its own, the output naming the file.
// Memos are written as UTF-8 text (".txt"); binary blobs as their bytes, a graphic blob without
// its 8-byte leader, the extension told by the first bytes (".bmp", ".gif", ".png", ".jpg",
// else ".bin"). Files are named TABLE_RECORD_FIELD.EXT, the record by its number in the table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"
#include "tools/pdxtool/BlobPieces.h"

class TDsCustomField;

class TBlobFiles {
 public:
  // Memos are written in UTF-8, converted by `text`.
  TBlobFiles(TPdxHandle* cursor, TTableText& text, std::string dir, std::string tableName);

  // Writes the value of `field` (number `fieldNumber`) of `record`, record number
  // `recordNumber`, and sets `path` to the file written. 5 "Cannot write file" when the file
  // cannot be written, else the engine's code of the read.
  TEngineCode Write(TDsCustomField& field, int fieldNumber, const std::uint8_t* record,
                    std::int32_t recordNumber, std::string& path);

 private:
  std::string Extension(TFieldType type, const std::uint8_t* record, int fieldNumber,
                        std::uint32_t skip);

  TPdxHandle* cursor_;
  std::string dir_;
  std::string tableName_;
  TBlobPieces pieces_;
};
