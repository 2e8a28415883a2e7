#include "tools/pdxtool/TableFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsTableName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".db";
}

}  // namespace

std::vector<std::string> TablesIn(const std::string& dir) {
  std::vector<std::string> tables;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTableName(it->path())) tables.push_back(it->path().string());
  }
  std::sort(tables.begin(), tables.end());
  return tables;
}

std::vector<std::string> ExpandTables(const std::vector<std::string>& args) {
  std::vector<std::string> tables;
  for (const auto& arg : args) {
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      const auto inside = TablesIn(arg);
      tables.insert(tables.end(), inside.begin(), inside.end());
    } else {
      tables.push_back(arg);
    }
  }
  return tables;
}
