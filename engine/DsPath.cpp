#include "engine/DsPath.h"

std::string AppendPathDelimiter(std::string_view folder) {
  std::string path(folder);
  if (path.empty()) return path;
#ifdef _WIN32
  if (path.back() == '\\') return path;
  const char c = path[0];
  if (path.size() == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return path + ":\\";
  return path + "\\";
#else
  // Folders written for Windows ("db\") name the same folder here.
  if (path.back() == '\\') path.back() = '/';
  if (path.back() != '/') path += '/';
  return path;
#endif
}
