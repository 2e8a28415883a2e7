#include "tools/pdxtool/OpenTable.h"

#include <array>
#include <cstdint>

#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"

TOpenTable::~TOpenTable() {
  if (cursor_) PdxCloseTable(cursor_);
}

TEngineCode TOpenTable::Open(const std::string& path, CP_TYPE codePage) {
  std::array<std::uint8_t, kOpenDescriptorSize> parameters{};
  parameters[kOpenDescriptorCodePage] = codePage;
  return PdxOpenTable(path, /*readOnly=*/true, /*exclusive=*/false, parameters.data(), cursor_);
}
