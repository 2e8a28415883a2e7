#include "tests/tools/TableFixture.h"

#include <gtest/gtest.h>

namespace pdxtooltest {

namespace {

constexpr std::uint8_t kBlockSizeUnits = 2;

}  // namespace

Bytes BuildTable(const std::vector<TFixtureField>& fields, const std::vector<Bytes>& records,
                 const std::string& driver) {
  testsupport::PdxTableSpec layout;
  layout.fileVersion = 11;
  layout.blockSizeUnits = kBlockSizeUnits;
  layout.driver = driver;
  for (const auto& f : fields) layout.fields.push_back({f.Type, f.Size, f.Name});
  layout.blocks.resize(1);
  layout.blocks[0].records = records;
  const auto recordSize = static_cast<std::size_t>(testsupport::PdxRecordSize(layout));
  for (const auto& r : records) EXPECT_EQ(r.size(), recordSize) << "record size";
  EXPECT_LE(records.size() * recordSize, kBlockSizeUnits * 1024u - 6) << "fixture holds one block";
  EXPECT_LT(testsupport::PdxNameListOffset(layout) + 2 * fields.size() + driver.size(), 2048u)
      << "the field area fits the header";
  return testsupport::PdxBuildTable(layout);
}

Bytes LeaderBlob(std::string_view contents, std::size_t size) {
  EXPECT_LE(contents.size(), size - 10) << "a leader blob fits its leader";
  return testsupport::PdxBlobSlot(std::string(contents), size, 0,
                                  static_cast<std::uint32_t>(contents.size()));
}

Bytes Concat(const std::vector<Bytes>& slots) {
  Bytes out;
  for (const auto& s : slots) out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace pdxtooltest
