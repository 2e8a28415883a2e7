// A small catalogue folder made for one test: the nine tables written through the engine from a
// content list, the empty card picture, a contacts page, and the kiosk pointed at the folder as if
// its executable lay there.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace kiosktest {

// A catalogue with nothing in it but the config record; tests add what they need.
TDemoCatalogue EmptyCatalogue();

// Games titled "Game 1", "Game 2", ... with the given ranges, all in genre `genre`, linked in
// list order; answers the id of the first.
int AddGames(TDemoCatalogue& cat, int genre, std::initializer_list<int> ranges);

class TCatalogueFolder {
 public:
  explicit TCatalogueFolder(const TDemoCatalogue& cat);
  ~TCatalogueFolder();
  TCatalogueFolder(const TCatalogueFolder&) = delete;
  TCatalogueFolder& operator=(const TCatalogueFolder&) = delete;

  // The kiosk's folder, ending in "/".
  std::string Folder() const { return dir_.path().string() + "/"; }
  std::filesystem::path Path(const std::string& relative) const { return dir_.path() / relative; }

 private:
  testsupport::TempDir dir_;
  std::string previousExe_;
};

}  // namespace kiosktest
