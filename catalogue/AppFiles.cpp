#include "catalogue/AppFiles.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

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

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A folder's entries by their names in lower case, each the least name (in name order, so the
// choice does not depend on the directory's order) of those that match without regard to case.
struct TListing {
  fs::file_time_type Written;
  std::unordered_map<std::string, std::string> ByLowerName;
};

TListing ReadListing(const fs::path& folder, fs::file_time_type written) {
  TListing listing{written, {}};
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string& least = listing.ByLowerName[LowerAscii(name)];
    if (least.empty() || name < least) least = std::move(name);
  }
  return listing;
}

// The entry of `folder` named `name`: that exact name first, else the least one that matches
// without regard to case. Each folder is listed once and again only when its modification time
// changes, so that a card's missing picture does not cost a listing of a folder of thousands.
// A listing made within two seconds of that time is not kept: an entry added in the same tick of
// the file system's clock would leave the time as it was.
std::string FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  const fs::file_time_type written = fs::last_write_time(folder, ec);
  if (ec) return {};
  static std::mutex guard;
  static std::unordered_map<std::string, TListing> listings;
  const std::lock_guard<std::mutex> lock(guard);
  const auto kept = listings.find(folder.string());
  TListing fresh;
  const TListing* listing = nullptr;
  if (kept != listings.end() && kept->second.Written == written) {
    listing = &kept->second;
  } else {
    fresh = ReadListing(folder, written);
    listing = &fresh;
    if (fs::file_time_type::clock::now() - written > std::chrono::seconds(2))
      listing = &(listings[folder.string()] = std::move(fresh));
  }
  const auto found = listing->ByLowerName.find(LowerAscii(name));
  return found == listing->ByLowerName.end() ? std::string() : found->second;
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
