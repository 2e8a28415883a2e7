#include "catalogue/AppFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string& ExeNameSlot() {
  static std::string name = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
  }();
  return name;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The entry of `folder` named `name`: that exact name first, else the first one (in name order,
// so the choice does not depend on the directory's order) that matches without regard to case.
std::string FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  std::string found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (SameIgnoringAsciiCase(candidate, name) && (found.empty() || candidate < found))
      found = candidate;
  }
  return found;
}

}  // namespace

std::string AppExeName() {
  return ExeNameSlot();
}

std::string SetAppExeName(const std::string& exeName) {
  std::string previous = ExeNameSlot();
  ExeNameSlot() = exeName;
  return previous;
}

std::string& FolderSlot() {
  static std::string folder;
  return folder;
}

std::string SetAppFolder(const std::string& folder) {
  std::string previous = FolderSlot();
  FolderSlot() = folder;
  return previous;
}

std::string AppFolder() {
  if (!FolderSlot().empty()) return FolderSlot();
  const std::string exe = AppExeName();
  const std::size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string FindContentFile(const std::string& base, const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  if (path.compare(0, base.size(), base) != 0) return {};
  fs::path resolved = base.empty() ? fs::path(".") : fs::path(base);
  const fs::path rest(path.substr(base.size()));
  for (const fs::path& part : rest) {
    const std::string name = part.string();
    if (name.empty() || name == "/") continue;
    const std::string entry = FindEntry(resolved, name);
    if (entry.empty()) return {};
    resolved /= entry;
  }
  return resolved.string();
}
