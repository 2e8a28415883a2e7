// The kiosk as built: started on its demo catalogue, it comes up and keeps running.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(KioskSmoke, StartsOnTheDemoCatalogueAndKeepsRunning) {
  const testsupport::RunResult r =
      testsupport::Run({"/usr/bin/timeout", "3", VANTIR_PATH, "-platform", "offscreen"});
  // timeout's status when it had to stop the program.
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
}

}  // namespace
