// TPdxBlobHandle: the reader of a table's ".mb" blob file. Blob values lie in the record's
// leader when short, otherwise in a block of their own or in a shared block of the blob file.
// A read never returns bytes past the blob's end.
#pragma once

#include <array>
#include <cstdint>

#include "engine/DsFile.h"
#include "engine/DsTypes.h"

class TDsCustomField;
class TPdxHandle;

class TPdxBlobHandle {
 public:
  explicit TPdxBlobHandle(TPdxHandle* owner);

  TPdxHandle* Owner;
  std::array<std::uint8_t, 21> MbHeader{};
  TDsFile MbFileHandle;

  // Field numbers count from 1; ecInvalidParameter for a number naming no field, ecNotABlobField
  // for a field that is no blob. The size is the length stored in the record's blob reference;
  // ecCannotReadFile when the blob lies beyond its leader and the ".mb" file (missing or too short)
  // cannot hold that many bytes from the blob's block on.
  TEngineCode GetBlobSize(const std::uint8_t* record, int fieldNumber, std::uint32_t& size);
  // Copies up to count bytes of the blob from `offset` on; memos are translated from the table's
  // code page. ecCannotSeekFile when the ".mb" file cannot be sought (also when it is missing),
  // ecCannotReadFile when it cannot be read or ends before the requested bytes (bytesRead then says
  // how many came).
  TEngineCode GetBlob(const std::uint8_t* record, int fieldNumber, std::uint32_t offset,
                      std::uint32_t count, void* destination, std::uint32_t& bytesRead);
  // The blob field of that number: ecOk, ecInvalidParameter for a number naming no field,
  // ecNotABlobField for a field that is no blob or whose slot cannot hold a reference.
  TEngineCode BlobField(int fieldNumber, TDsCustomField*& field) const;

 private:
  // Notes the blob file's fault on the owner and answers `code`.
  TEngineCode MbFault(TEngineCode code);
};
