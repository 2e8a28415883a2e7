// `pdxtool dump` and `import` on several threads do exactly what they do on one: dump puts out
// the same text in the same order, with the same count of bytes that stand for no character
// and the same refusal at the same record; import leaves the same table and answers the same,
// wherever in the input a record is refused. And the work queue under them hands items back
// in the order they were given.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/tools/PdxtoolTestSupport.h"
#include "tools/pdxtool/OrderedWork.h"

namespace {

using namespace pdxtooltest;

// A Greek table of `records` records, about ten of the threaded dump's batches (64 KiB of
// records each), with blanks scattered through every field. The titles of `lossy` records end
// in a byte that stands for no character in Windows-1253 (0xD2).
std::string GreekTable(const testsupport::TempDir& dir, int records,
                       const std::vector<int>& lossy) {
  const std::string path = dir.file("greek.db");
  EXPECT_EQ(Pdxtool({"create", "-c", "windows-1253", path, "Id:I", "Title:A:24", "Price:N",
                     "Born:D", "At:T", "Stamp:@", "Free:L", "Small:S"})
                .status,
            0);
  std::string jsonl;
  for (int i = 1; i <= records; ++i) {
    const bool marked = std::find(lossy.begin(), lossy.end(), i) != lossy.end();
    auto blankOr = [&](int every, const std::string& value) {
      return i % every == 0 ? std::string("null") : value;
    };
    jsonl +=
        "{\"Id\":" + std::to_string(i) + ",\"Title\":" +
        blankOr(10, "\"Δέλτα \\\"" + std::to_string(i) + "\\\"" + (marked ? " ΩΩ" : "") + "\"") +
        ",\"Price\":" + blankOr(7, std::to_string(i % 997) + ".25") + ",\"Born\":" +
        blankOr(11,
                "\"20" + std::to_string(10 + i % 20) + "-03-0" + std::to_string(1 + i % 9) + "\"") +
        ",\"At\":\"1" + std::to_string(i % 10) + ":3" + std::to_string(i % 6) + ":07\"" +
        ",\"Stamp\":" + blankOr(13, "\"2026-12-25T0" + std::to_string(i % 10) + ":00:00.500\"") +
        ",\"Free\":" + blankOr(3, i % 2 ? "true" : "false") +
        ",\"Small\":" + std::to_string(i % 601 - 300) + "}\n";
  }
  const auto imported = Pdxtool({"import", path}, jsonl);
  EXPECT_EQ(imported.status, 0) << imported.err;
  // Ω is 0xD9 in Windows-1253 and appears nowhere else: the first of each pair becomes 0xD2.
  auto bytes = testsupport::ReadFileBytes(path);
  for (std::size_t k = 0; k + 1 < bytes.size(); ++k) {
    if (bytes[k] == 0xD9 && bytes[k + 1] == 0xD9) bytes[k] = 0xD2;
  }
  testsupport::WriteFileBytes(path, bytes);
  return path;
}

struct TDumpCase {
  const char* Name;
  std::vector<std::string> Args;  // between "dump" and the file
  int Status = 0;
};

const TDumpCase kDumpCases[] = {
    {"JsonLines", {}},
    {"Csv", {"-f", "csv"}},
    {"CsvWithoutHeader", {"-f", "csv", "--no-header", "--null", "-"}},
    {"Tsv", {"-f", "tsv"}},
    {"Sql", {"-f", "sql", "--dialect", "postgres"}},
    {"JsonArray", {"-f", "json"}},  // written on one thread: the commas join records
    {"LimitInsideABatch", {"-n", "3001"}},
    {"LimitOfNone", {"-n", "0"}},
    {"SomeFields", {"-F", "small,title"}},
    {"Filter", {"-w", "Small > 100"}},
    {"FilterOfNone", {"-w", "Small > 1000"}},
    {"Strict", {"--strict"}, 2},
};

void PrintTo(const TDumpCase& c, std::ostream* os) {
  *os << c.Name;
}

class DumpThreads : public ::testing::TestWithParam<TDumpCase> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    table_ = new std::string(GreekTable(*dir_, 12000, {4501, 4502, 9876}));
  }
  static void TearDownTestSuite() {
    delete table_;
    delete dir_;
  }
  static testsupport::RunResult Dump(const std::vector<std::string>& args, int jobs) {
    std::vector<std::string> line = {"dump", "--jobs", std::to_string(jobs)};
    line.insert(line.end(), args.begin(), args.end());
    line.push_back(*table_);
    return Pdxtool(line);
  }
  static testsupport::TempDir* dir_;
  static std::string* table_;
};
testsupport::TempDir* DumpThreads::dir_ = nullptr;
std::string* DumpThreads::table_ = nullptr;

TEST_P(DumpThreads, SameAsOnOneThread) {
  const auto one = Dump(GetParam().Args, 1);
  ASSERT_EQ(one.status, GetParam().Status) << one.err;
  for (int jobs : {2, 3, 8}) {
    SCOPED_TRACE("--jobs " + std::to_string(jobs));
    const auto many = Dump(GetParam().Args, jobs);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    ExpectSameLines(many.out, one.out, GetParam().Name);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DumpThreads, ::testing::ValuesIn(kDumpCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// What the one-thread walk puts out is itself right: the losses of all batches are counted
// and the strict refusal stops at the first lossy record with nothing of it written.
TEST_F(DumpThreads, LossesOfEveryBatchCountedAndTheFirstRefused) {
  const auto counted = Dump({}, 4);
  EXPECT_EQ(counted.status, 0);
  EXPECT_EQ(std::count(counted.out.begin(), counted.out.end(), '\n'), 12000);
  EXPECT_NE(counted.err.find(": 3 byte(s) standing for no character in windows-1253 (the "
                             "first: 0xD2)"),
            std::string::npos)
      << counted.err;
  const auto strict = Dump({"--strict"}, 4);
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(std::count(strict.out.begin(), strict.out.end(), '\n'), 4500);
  EXPECT_EQ(strict.out.substr(strict.out.rfind('{', strict.out.size() - 2), 10), "{\"Id\":4500");
  EXPECT_NE(strict.err.find("0xD2"), std::string::npos) << strict.err;
}

// The lines of an import, each made from its number: a record, or a fault somewhere.
using TLineMaker = std::string (*)(int);

std::string GoodLine(int i) {
  return "{\"Id\":" + std::to_string(i) + ",\"Title\":\"Δέλτα " + std::to_string(i) +
         "\",\"Price\":" + std::to_string(i % 89) + ".5,\"Born\":\"2020-01-0" +
         std::to_string(1 + i % 9) + "\",\"Small\":" + std::to_string(i % 300) + "}";
}

struct TImportCase {
  const char* Name;
  TLineMaker Line;
  int Status = 0;
};

const TImportCase kImportCases[] = {
    {"Records", GoodLine},
    {"BlankAndMissingIdsBetweenGivenOnes",
     [](int i) {
       if (i % 5 == 0) return std::string("{\"Title\":\"no id\"}");
       if (i % 7 == 0) return "{\"Id\":null,\"Small\":" + std::to_string(i % 100) + "}";
       return GoodLine(i % 3 == 0 ? i * 2 : i);
     }},
    {"BlankLinesAndLineEnds",
     [](int i) {
       if (i % 11 == 0) return std::string(i % 2 ? "" : " \t\r");
       return GoodLine(i) + (i % 3 ? "\r" : "  ");
     }},
    {"AFaultOfJson",
     [](int i) { return i == 7001 ? std::string("{\"Id\":7001,") : GoodLine(i); }, 2},
    {"ATextTooLong",
     [](int i) {
       return i == 9000 ? std::string("{\"Id\":1,\"Title\":\"") + std::string(40, 'x') + "\"}"
                        : GoodLine(i);
     },
     2},
    {"AFieldTheTableLacks",
     [](int i) { return i == 5000 ? std::string("{\"Colour\":1}") : GoodLine(i); }, 2},
    {"AFieldGivenTwice",
     [](int i) { return i == 100 ? std::string("{\"Id\":1,\"id\":2}") : GoodLine(i); }, 2},
    // After the largest value the next blank one has none left, which is named before the
    // record's later field that would be refused too.
    {"NoAutoincrementValueLeft",
     [](int i) {
       if (i == 6000) return std::string("{\"Id\":2147483647}");
       if (i == 6001) return std::string("{\"Title\":\"") + std::string(40, 'x') + "\"}";
       return i > 6000 ? std::string("{\"Title\":\"late\"}") : GoodLine(i);
     },
     2},
};

void PrintTo(const TImportCase& c, std::ostream* os) {
  *os << c.Name;
}

class ImportThreads : public ::testing::TestWithParam<TImportCase> {};

TEST_P(ImportThreads, SameTableAndAnswerAsOnOneThread) {
  std::string input;
  for (int i = 1; i <= 12000; ++i) input += GetParam().Line(i) + "\n";
  input.pop_back();  // the last line without its end
  testsupport::TempDir dir;
  auto import = [&](int jobs) {
    const std::string path = dir.file("t" + std::to_string(jobs) + ".db");
    EXPECT_EQ(Pdxtool({"create", "-c", "windows-1253", path, "Id:+", "Title:A:20", "Price:N",
                       "Born:D", "Small:S"})
                  .status,
              0);
    auto result = Pdxtool({"import", "--jobs", std::to_string(jobs), path}, input);
    // The messages name the table: the same name for both.
    if (const auto at = result.err.find(path); at != std::string::npos) {
      result.err.replace(at, path.size(), "TABLE");
    }
    return std::make_pair(result, testsupport::ReadFileBytes(path));
  };
  const auto [one, table] = import(1);
  ASSERT_EQ(one.status, GetParam().Status) << one.err;
  for (int jobs : {2, 8}) {
    SCOPED_TRACE("--jobs " + std::to_string(jobs));
    const auto [many, manyTable] = import(jobs);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    EXPECT_TRUE(manyTable == table) << "the tables differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ImportThreads, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(OrderedWork, ItemsComeBackInTheOrderGivenWhateverTheirTimes) {
  std::atomic<int> running{0}, most{0};
  TOrderedWork<int> work(4, 6, [&](std::size_t, int& item) {
    most = std::max(most.load(), ++running);
    std::this_thread::sleep_for(std::chrono::microseconds((item * 7919) % 13 * 100));
    --running;
    item = -item;
  });
  std::vector<int> back;
  for (int next = 1; back.size() < 40;) {
    for (int* item; next <= 40 && (item = work.Free()); work.Give()) *item = next++;
    back.push_back(-*work.Oldest());
    work.TakeBack();
  }
  ASSERT_EQ(back.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(back[i], i + 1);
  EXPECT_LE(most.load(), 4);
}

TEST(OrderedWork, AFailureComesOutWithItsItemAndTheRestAreAbandoned) {
  TOrderedWork<int> work(2, 4, [](std::size_t, int& item) {
    if (item == 2) throw std::runtime_error("item 2");
    std::this_thread::sleep_for(std::chrono::milliseconds(item == 3 ? 50 : 0));
  });
  for (int i = 1; i <= 4; ++i) {
    *work.Free() = i;
    work.Give();
  }
  EXPECT_EQ(work.Free(), nullptr) << "every item is out";
  EXPECT_EQ(*work.Oldest(), 1);
  work.TakeBack();
  EXPECT_THROW(work.Oldest(), std::runtime_error);
  // Leaving now abandons items 3 and 4 without waiting for them to be taken.
}

}  // namespace
