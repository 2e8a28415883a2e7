#include "tools/pdxtool/OpenTable.h"

#include <array>

#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

TOpenTable::~TOpenTable() {
  if (cursor_) PdxCloseTable(cursor_);
}

TEngineCode TOpenTable::Open(const std::string& path, CP_TYPE codePage,
                             const TRecordFilter& filter) {
  return OpenAs(path, codePage, filter, /*readOnly=*/true);
}

TEngineCode TOpenTable::OpenForWriting(const std::string& path, CP_TYPE codePage,
                                       const TRecordFilter& filter) {
  return OpenAs(path, codePage, filter, /*readOnly=*/false);
}

TEngineCode TOpenTable::OpenAs(const std::string& path, CP_TYPE codePage,
                               const TRecordFilter& filter, bool readOnly) {
  std::array<std::uint8_t, kOpenDescriptorSize> parameters{};
  parameters[kOpenDescriptorCodePage] = codePage;
  if (TEngineCode rc =
          PdxOpenTable(path, readOnly, /*exclusive=*/!readOnly, parameters.data(), cursor_))
    return rc;
  return ApplyFilter(cursor_, filter);
}

std::vector<std::uint8_t> TOpenTable::RecordBuffer() const {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(cursor_->GetRecordSize()));
}
