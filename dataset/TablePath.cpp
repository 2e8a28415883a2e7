#include "dataset/TablePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dataset/Format.h"
#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/DsPath.h"
#include "engine/DsWildcard.h"

namespace fs = std::filesystem;

namespace {

bool SameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldChar1251(static_cast<std::uint8_t>(a[i])) !=
        FoldChar1251(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string ComposeTablePath(const std::string& folder, const std::string& tableName) {
  std::string name = tableName;
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("/\\");
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    name.erase(dot);
  return AppendPathDelimiter(folder) + name + ".db";
}

std::string ResolveTablePath(const std::string& composedPath) {
  std::error_code ec;
  const fs::path path(composedPath);
  if (fs::exists(path, ec)) return composedPath;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = path.filename().string();
  std::string found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (!SameWithoutCase(candidate, wanted)) continue;
    if (!found.empty())
      DatabaseError(FormatMessage(STableNameAmbiguous, {composedPath, std::min(found, candidate),
                                                        std::max(found, candidate)}));
    found = candidate;
  }
  if (found.empty()) return composedPath;
  return (path.has_parent_path() ? (path.parent_path() / found) : fs::path(found)).string();
}
