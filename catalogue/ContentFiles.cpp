#include "catalogue/ContentFiles.h"

#include "catalogue/AppFiles.h"

namespace {

std::string Found(const std::string& appPath, const std::string& name) {
  return FindContentFile(appPath, appPath + name);
}

std::string FoundOrNamed(const std::string& appPath, const std::string& name) {
  const std::string found = Found(appPath, name);
  return found.empty() ? appPath + name : found;
}

}  // namespace

std::string CardPictureFile(const std::string& appPath, std::int32_t id) {
  const std::string stem = "picturies/" + std::to_string(id);
  for (const char* ext : {".gif", ".jpg", ".bmp", ".png"}) {
    const std::string found = Found(appPath, stem + ext);
    if (!found.empty()) return found;
  }
  return {};
}

std::string EmptyCardPictureFile(const std::string& appPath) {
  return FoundOrNamed(appPath, "picturies/1px.gif");
}

std::string ScreenshotFile(const std::string& appPath, std::int32_t id, int n) {
  const std::string stem = "rolics/" + std::to_string(id) + "_" + std::to_string(n);
  std::string file;
  for (const char* ext : {".gif", ".jpg", ".png", ".bmp"}) {
    const std::string found = Found(appPath, stem + ext);
    if (!found.empty()) file = found;
  }
  return file;
}

std::string ClipFile(const std::string& appPath, std::int32_t id) {
  return Found(appPath, "rolics/" + std::to_string(id) + ".gif");
}

std::string DescriptionFile(const std::string& appPath, std::int32_t id) {
  return Found(appPath, "descript/" + std::to_string(id) + ".rtf");
}

std::string HelpPageFile(const std::string& appPath, std::int32_t id) {
  return Found(appPath, "help/" + std::to_string(id) + ".rtf");
}

std::string ContactFile(const std::string& appPath) {
  return FoundOrNamed(appPath, "help/contact.rtf");
}
