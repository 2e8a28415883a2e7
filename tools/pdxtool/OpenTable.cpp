#include "tools/pdxtool/OpenTable.h"

#include <array>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/TableText.h"

std::string WithReason(const std::string& message, const TFileFault& fault) {
  return fault.OsError == 0 ? message : message + ": " + OsErrorText(fault.OsError);
}

TUntranslatedText::TUntranslatedText(TPdxHandle* cursor)
    : cursor_(cursor), codePage_(cursor->CodePage) {
  cursor_->SetCodePage(ascii_ANSI);
}

TUntranslatedText::~TUntranslatedText() {
  cursor_->SetCodePage(codePage_);
}

TDsCustomField* FindFieldNamed(TPdxHandle* cursor, TTableText& text, const std::string& name) {
  std::string stored;
  if (!text.WriteExactly(name, stored)) return nullptr;
  const std::uint8_t* fromFile = FromFileTable(static_cast<CP_TYPE>(cursor->CodePage));
  for (char& c : stored) c = static_cast<char>(fromFile[static_cast<std::uint8_t>(c)]);
  return cursor->Header->FindField(stored);
}

TOpenTable::~TOpenTable() {
  if (!cursor_) return;
  TFileFault noted;
  if (PdxGetFileFault(cursor_, noted) == ecOk && !noted.Path.empty()) fault_ = noted;
  PdxCloseTable(cursor_);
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
  if (TEngineCode rc = PdxOpenTable(path, readOnly, /*exclusive=*/!readOnly, parameters.data(),
                                    cursor_, /*newTable=*/nullptr, &fault_))
    return rc;
  return ApplyFilter(cursor_, filter);
}

std::vector<std::uint8_t> TOpenTable::RecordBuffer() const {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(cursor_->GetRecordSize()));
}
