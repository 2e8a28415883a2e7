// TPdxBlobHandle: the reader of a table's ".mb" blob file. Blob values lie in the record's
// leader when short, otherwise in a block of their own or in a shared block of the blob file.
// A read never returns bytes past the blob's end.
#pragma once

#include <array>
#include <cstdint>

#include "engine/DsFile.h"
#include "engine/DsTypes.h"

class TPdxHandle;

class TPdxBlobHandle {
 public:
  explicit TPdxBlobHandle(TPdxHandle* owner);

  TPdxHandle* Owner;
  std::array<std::uint8_t, 21> MbHeader{};
  TDsFile MbFileHandle;

  // Field numbers count from 1.
  TEngineCode GetBlobSize(const std::uint8_t* record, int fieldNumber, std::uint32_t& size);
  TEngineCode GetBlob(const std::uint8_t* record, int fieldNumber, std::uint32_t offset,
                      std::uint32_t count, void* destination, std::uint32_t& bytesRead);
};
