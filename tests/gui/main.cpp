// The GUI tests run inside the kiosk's own application object on Qt's offscreen platform.
#include <gtest/gtest.h>

#include "app/KioskApplication.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TKioskApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
