#include "tools/pdxtool/TableCreate.h"

#include <array>
#include <filesystem>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::optional<std::string> CreateTable(const std::string& path, CP_TYPE codePage,
                                       const TPdxTableDef& def, bool force,
                                       TFileFault& fault) {
  if (TEngineCode rc = CheckTableDef(def)) return EngineMessage(rc);
  if (Exists(path) && !force) return "the file exists; --force replaces it";
  // The engine touches nothing until it holds the table exclusively, then replaces its three
  // files as one operation: an interruption or a failure leaves the old table whole.
  std::array<std::uint8_t, kOpenDescriptorSize> parameters{};
  parameters[0] = 1;  // create
  parameters[kOpenDescriptorCodePage] = codePage;
  TPdxHandle* cursor = nullptr;
  TEngineCode rc =
      PdxOpenTable(path, /*readOnly=*/false, /*exclusive=*/true, parameters.data(), cursor, &def,
                   &fault);
  if (cursor) {
    const TEngineCode closed = PdxCloseTable(cursor);
    if (rc == ecOk) rc = closed;
  }
  if (rc == ecOk) return std::nullopt;
  return EngineMessage(rc);
}
