#include "tools/pdxtool/OpenTable.h"

#include <array>
#include <cstdint>

#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"

TOpenTable::~TOpenTable() {
  if (cursor_) PdxCloseTable(cursor_);
}

TEngineCode TOpenTable::Open(const std::string& path, CP_TYPE codePage) {
  return OpenAs(path, codePage, /*readOnly=*/true);
}

TEngineCode TOpenTable::OpenForWriting(const std::string& path, CP_TYPE codePage) {
  return OpenAs(path, codePage, /*readOnly=*/false);
}

TEngineCode TOpenTable::OpenAs(const std::string& path, CP_TYPE codePage, bool readOnly) {
  std::array<std::uint8_t, kOpenDescriptorSize> parameters{};
  parameters[kOpenDescriptorCodePage] = codePage;
  return PdxOpenTable(path, readOnly, /*exclusive=*/!readOnly, parameters.data(), cursor_);
}
