#include <gtest/gtest.h>

#include "tests/rtf/RtfTestSupport.h"

using rtftest::Load;
using rtftest::Text;

TEST(RtfText, PlainParagraphs) {
  auto doc = Load(R"({\rtf1\ansi Hello\par World})");
  EXPECT_EQ(Text(*doc), "Hello\nWorld");
}
