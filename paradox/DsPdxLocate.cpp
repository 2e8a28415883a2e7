#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

TEngineCode PdxLocate(TPdxHandle* cursor, const std::string& keyFields, const Variant& keyValues,
                      std::uint8_t options) {
  if (cursor == nullptr) return ecInvalidHandle;
  return cursor->Locate(keyFields, keyValues, options);
}
