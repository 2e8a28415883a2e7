// The kiosk as built, copied into a folder that holds a qt.conf sending Qt's plugins elsewhere:
// it still starts, and Qt looks for plugins in no folder of the copy's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(QtPluginFolder, NothingBesideTheProgramIsRead) {
  testsupport::TempDir dir;
  const fs::path program = dir.path() / "vantir";
  fs::copy_file(VANTIR_PATH, program);
  std::ofstream(dir.path() / "qt.conf") << "[Paths]\nPrefix=/nonexistent\nPlugins=/nonexistent\n";
  fs::create_directory(dir.path() / "platforms");
  const testsupport::RunResult r =
      testsupport::Run({"/usr/bin/env", "QT_DEBUG_PLUGINS=1", program.string(), "--check",
                        "--catalogue", DEMO_APP_DIR});
  EXPECT_EQ(r.status, 0) << r.err;
  // Qt's plugin log names every folder it looks in.
  EXPECT_NE(r.err.find("checking directory path"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(dir.path().string()), std::string::npos) << r.err;
}

}  // namespace
