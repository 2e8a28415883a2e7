#include "engine/DsCustomHeader.h"

#include "engine/DsConsts.h"
#include "engine/DsFile.h"
#include "engine/DsLocale.h"

TDsCustomField* TDsCustomHeader::FindField(std::string_view name) {
  for (auto& field : Fields)
    if (AnsiCompareText(field->GetName(), name) == 0) return field.get();
  return nullptr;
}

TEngineCode TDsCustomHeader::SeekStart() {
  return FileHandle && FileHandle->Seek(0) ? ecOk : ecCannotSeekFile;
}
