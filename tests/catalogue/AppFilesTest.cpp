// Content paths: the executable's folder, and files found whatever the case of their names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "catalogue/AppFiles.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(AppFiles, FolderIsTheExecutablesUpToItsLastSlash) {
  const std::string previous = SetAppExeName("/opt/kiosk/bin/vantir");
  EXPECT_EQ(AppFolder(), "/opt/kiosk/bin/");
  SetAppExeName(previous);
  EXPECT_EQ(AppFolder(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST(AppFiles, ContentFilesAreFoundWhateverTheCaseOnDisk) {
  testsupport::TempDir dir;
  const std::string base = dir.path().string() + "/";
  fs::create_directories(dir.path() / "Picturies");
  std::ofstream(dir.path() / "Picturies" / "12.GIF") << "x";
  std::ofstream(dir.path() / "Picturies" / "7.jpg") << "x";
  struct TCase {
    const char* Asked;
    const char* Found;  // "" when there is none
  };
  const TCase cases[] = {
      {"Picturies/7.jpg", "Picturies/7.jpg"},
      {"picturies/7.jpg", "Picturies/7.jpg"},
      {"picturies/12.gif", "Picturies/12.GIF"},
      {"picturies/12.jpg", ""},
      {"rolics/12.gif", ""},
  };
  for (const TCase& c : cases) {
    const std::string expected = *c.Found ? base + c.Found : std::string();
    EXPECT_EQ(FindContentFile(base, base + c.Asked), expected) << c.Asked;
  }
}

// Folders are listed once and again when they change: a picture the operator adds or removes
// while the kiosk runs is found, or no longer found, at the next look.
TEST(AppFiles, ContentFilesFollowChangesOfTheirFolder) {
  testsupport::TempDir dir;
  const std::string base = dir.path().string() + "/";
  const fs::path folder = dir.path() / "picturies";
  fs::create_directories(folder);
  std::ofstream(folder / "1.GIF") << "x";
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Written long ago, so that its listing is kept.
  fs::last_write_time(folder, anHourAgo);
  EXPECT_EQ(FindContentFile(base, base + "picturies/1.gif"), base + "picturies/1.GIF");
  EXPECT_EQ(FindContentFile(base, base + "picturies/2.gif"), "");

  std::ofstream(folder / "2.Gif") << "x";
  EXPECT_EQ(FindContentFile(base, base + "picturies/2.gif"), base + "picturies/2.Gif");

  fs::remove(folder / "1.GIF");
  fs::last_write_time(folder, anHourAgo - std::chrono::minutes(1));
  EXPECT_EQ(FindContentFile(base, base + "picturies/1.gif"), "");
  EXPECT_EQ(FindContentFile(base, base + "picturies/2.gif"), base + "picturies/2.Gif");
}

}  // namespace
