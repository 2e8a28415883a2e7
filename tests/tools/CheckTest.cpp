// `pdxtool check` and `pdxtool tables`: sound tables report nothing; copies damaged in each way
// report the fault with the file and the place.
#include <filesystem>
#include <functional>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

TEST(Check, EveryCorpusTableIsSound) {
  REQUIRE_CORPUS();
  std::vector<std::string> args = {"check"};
  for (const auto& t : CorpusTables()) args.push_back((testsupport::CorpusDir() / t).string());
  auto r = Pdxtool(args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

// A table of three 1K blocks (25, 25 and 10 records of 40 bytes) whose records each hold a memo
// longer than its leader, made through pdxtool.
std::string ChainTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("chain.db");
  auto made = Pdxtool({"create", "--block-size", "1", path, "N:I", "Text:A:25", "Note:M:11"});
  EXPECT_EQ(made.status, 0) << made.err;
  std::string rows;
  for (int i = 1; i <= 60; ++i) {
    rows += "{\"N\":" + std::to_string(i) + ",\"Note\":\"memo number " + std::to_string(i) +
            " is long enough for a block of its own\"}\n";
  }
  auto imported = Pdxtool({"import", path}, rows);
  EXPECT_EQ(imported.status, 0) << imported.err;
  return path;
}

struct Damage {
  const char* name;
  // Changes the .db bytes (`db`) or the .mb bytes (`mb`); header size 2048, 1K blocks.
  std::function<void(Bytes& db, Bytes& mb)> apply;
  const char* expected;  // a line of check's output
};

constexpr std::size_t kHeader = 0x800;
constexpr std::size_t kBlock = 1024;

std::size_t BlockAt(int n) {
  return kHeader + static_cast<std::size_t>(n - 1) * kBlock;
}

const Damage kDamages[] = {
    {"RecordCountAboveTheChain", [](Bytes& db, Bytes&) { Put32(db, 0x06, 61); },
     "chain.db: header: counts 61 records, but the chain holds 60"},
    {"LinkOutsideTheFile", [](Bytes& db, Bytes&) { Put16(db, BlockAt(1), 40); },
     "chain.db: block 1: links to block 40, outside the file"},
    {"ChainLoops", [](Bytes& db, Bytes&) { Put16(db, BlockAt(2), 1); },
     "chain.db: block 2: links back to block 1: the chain loops"},
    {"PreviousLinkWrong", [](Bytes& db, Bytes&) { Put16(db, BlockAt(3) + 2, 1); },
     "chain.db: block 3: names block 1 as the one before it, but block 2 leads to it"},
    {"BlockCountBeyondTheFile", [](Bytes& db, Bytes&) { Put16(db, 0x0C, 9); },
     "chain.db: header: counts 9 blocks, but the file holds 3"},
    {"RecordOffsetBeyondTheBlock", [](Bytes& db, Bytes&) { Put16(db, BlockAt(2) + 4, 40 * 25); },
     "chain.db: block 2: its record offset 1000 is not one of a record in the block"},
    {"BlobPastTheEndOfTheMb", [](Bytes&, Bytes& mb) { mb.resize(mb.size() - 4096); },
     "chain.db: record 60, field 'Note': refers to .mb offset"},
    {"BlobInFreedSpace", [](Bytes&, Bytes& mb) { mb[4096] = 4; },
     "chain.db: record 1, field 'Note': refers to .mb offset 4096, a freed block"},
    // The memos are short enough to share blocks: every entry of the first one freed.
    {"BlobInAFreedEntry",
     [](Bytes&, Bytes& mb) {
       for (int i = 0; i < 64; ++i) mb[4096 + 12 + 5 * i] = 0;
     },
     "chain.db: record 1, field 'Note': refers to .mb offset 4096, entry "},
    {"BlobBlockOfTheWrongKind", [](Bytes&, Bytes& mb) { mb[4096] = 2; },
     "chain.db: record 1, field 'Note': refers to .mb offset 4096 as a shared block, but the "
     "block there is of type 2"},
};

class CheckDamage : public testing::TestWithParam<Damage> {};

TEST_P(CheckDamage, IsReportedWithItsPlace) {
  testsupport::TempDir dir;
  const std::string db = ChainTable(dir);
  auto sound = Pdxtool({"check", db});
  ASSERT_EQ(sound.status, 0) << sound.out << sound.err;
  ASSERT_EQ(testsupport::ReadFileBytes(db).size(), kHeader + 3 * kBlock);

  const std::string mb = dir.file("chain.mb");
  Bytes dbBytes = testsupport::ReadFileBytes(db), mbBytes = testsupport::ReadFileBytes(mb);
  GetParam().apply(dbBytes, mbBytes);
  testsupport::WriteFileBytes(db, dbBytes);
  testsupport::WriteFileBytes(mb, mbBytes);
  auto r = Pdxtool({"check", db});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.out.find(std::string(dir.path().string()) + "/" + GetParam().expected),
            std::string::npos)
      << r.out << r.err;
  // Nothing is written.
  EXPECT_EQ(testsupport::ReadFileBytes(db), dbBytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Check, AFolderIsEveryTableInIt) {
  testsupport::TempDir dir;
  const std::string db = ChainTable(dir);
  Bytes bytes = testsupport::ReadFileBytes(db);
  Put32(bytes, 0x06, 59);
  testsupport::WriteFileBytes(db, bytes);
  testsupport::WriteFileBytes(dir.file("junk.DB"), Bytes(10, 1));
  auto r = Pdxtool({"check", dir.path().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("chain.db: header: counts 59 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("junk.DB: header: "), std::string::npos) << r.out;
}

TEST(Tables, ListsAFolderWithKeysAndCompanions) {
  REQUIRE_CORPUS();
  auto r = Pdxtool({"tables", "--json", (testsupport::CorpusDir() / "db").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json list = Json::parse(r.out);
  ASSERT_EQ(list.size(), 11u);
  const Json* customer = nullptr;
  for (const auto& t : list) {
    if (t["name"] == "CUSTOMER.DB") customer = &t;
  }
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ((*customer)["record_count"], 20);
  EXPECT_EQ((*customer)["field_count"], 10);
  EXPECT_EQ((*customer)["language_driver"], "ANSII850");
  EXPECT_EQ((*customer)["key_fields"], Json::parse(R"(["CustNo"])"));
  EXPECT_EQ((*customer)["companions"], Json::parse(R"([".MB", ".PX"])"));

  auto text = Pdxtool({"tables", (testsupport::CorpusDir() / "db").string()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("Name", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("CUSTOMER.DB"), std::string::npos);
}

TEST(Tables, ANonFolderIsAnError) {
  testsupport::TempDir dir;
  auto r = Pdxtool({"tables", dir.file("missing")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
}

}  // namespace

namespace {

TEST(Check, APrimaryIndexThatDisagreesOrIsMissing) {
  testsupport::TempDir dir;
  const std::string db = dir.file("keyed.db");
  ASSERT_EQ(Pdxtool({"create", "--key", "1", db, "Code:I", "Name:A:10"}).status, 0);
  ASSERT_EQ(Pdxtool({"import", db}, "{\"Code\":2}\n{\"Code\":1}\n{\"Code\":3}\n").status, 0);
  auto sound = Pdxtool({"check", db});
  ASSERT_EQ(sound.status, 0) << sound.out << sound.err;

  const std::string px = dir.file("keyed.px");
  const auto index = testsupport::ReadFileBytes(px);
  Bytes changed = index;
  // The record count of the first entry, a flipped 16-bit word after the 4-byte key and the
  // block number.
  changed[0x800 + 6 + 4 + 2 + 1] ^= 0x01;
  testsupport::WriteFileBytes(px, changed);
  auto disagrees = Pdxtool({"check", db});
  EXPECT_EQ(disagrees.status, 2);
  EXPECT_NE(disagrees.out.find("keyed.db: primary index: "), std::string::npos) << disagrees.out;

  std::filesystem::remove(px);
  auto missing = Pdxtool({"check", db});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("keyed.db: primary index: the table is keyed, but its .px file is "
                             "missing"),
            std::string::npos)
      << missing.out;
}

}  // namespace
