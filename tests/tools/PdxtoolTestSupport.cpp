#include "tests/tools/PdxtoolTestSupport.h"

#include <cctype>
#include <filesystem>

#include "paradox/DsCP.h"

namespace pdxtooltest {

testsupport::RunResult Pdxtool(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv{PDXTOOL_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::Run(argv, input);
}

Json TableInfo(const std::string& path) {
  auto r = Pdxtool({"info", "--json", path});
  EXPECT_EQ(r.status, 0) << r.err;
  Json info = Json::parse(r.out, nullptr, /*allow_exceptions=*/false);
  if (info.is_discarded()) {
    ADD_FAILURE() << "info is not JSON: " << r.out;
    return nullptr;
  }
  return info;
}

std::vector<std::string> CreateCommand(const Json& info, const std::string& file) {
  // Version bytes 3-4 are level 3, 5-9 level 4, 10-11 level 5, 12 level 7.
  const int version = info["version"].get<int>();
  const int level = version <= 4 ? 3 : version <= 9 ? 4 : version <= 11 ? 5 : 7;
  std::string codePage = "auto";
  if (info["language_driver"].is_string()) {
    if (auto cp = FindCodePageByDriver(info["language_driver"].get<std::string>())) {
      codePage = std::string(CodePageName(*cp));
    }
  }
  std::vector<std::string> args = {"create",
                                   "--level",
                                   std::to_string(level),
                                   "--block-size",
                                   std::to_string(info["block_size"].get<int>() / 1024),
                                   "--codepage",
                                   codePage,
                                   file};
  for (const auto& f : info["fields"]) {
    const std::string type = f["type"];
    const int size = type == "#" ? f["places"].get<int>() : f["size"].get<int>();
    args.push_back(f["name"].get<std::string>() + ":" + type + ":" + std::to_string(size));
  }
  return args;
}

namespace {

std::uint32_t HeaderValue32(const std::string& path, std::size_t offset) {
  const auto bytes = testsupport::ReadFileBytes(path);
  EXPECT_GE(bytes.size(), offset + 4) << path;
  if (bytes.size() < offset + 4) return 0;
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | bytes[offset + static_cast<std::size_t>(k)];
  return v;
}

}  // namespace

std::uint32_t HeaderRecordCount(const std::string& path) {
  return HeaderValue32(path, 0x06);
}

std::uint32_t HeaderAutoIncValue(const std::string& path) {
  return HeaderValue32(path, 0x49);
}

std::string CopyTable(const std::filesystem::path& table, const testsupport::TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(table.parent_path())) {
    if (entry.path().stem() == table.stem()) {
      fs::copy_file(entry.path(), dir.path() / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
      fs::permissions(dir.path() / entry.path().filename(), fs::perms::owner_write,
                      fs::perm_options::add);
    }
  }
  return (dir.path() / table.filename()).string();
}

std::vector<Json> ParseJsonLines(const std::string& text) {
  std::vector<Json> values;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    Json value = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
      ADD_FAILURE() << "not a JSON line: " << line.substr(0, 200);
      value = nullptr;
    }
    values.push_back(std::move(value));
    start = end + 1;
  }
  return values;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      const int s = sextet(c);
      if (s < 0 || pad > 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(s);
    }
    bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) bytes.push_back(static_cast<std::uint8_t>(v));
  }
  return bytes;
}

void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what) {
  if (actual == expected) return;
  auto cut = [](const std::string& line) { return line.substr(0, 300); };
  std::size_t at = 0, line = 1;
  while (true) {
    const std::size_t a = actual.find('\n', at), e = expected.find('\n', at);
    const std::string la = actual.substr(at, a == std::string::npos ? a : a - at);
    const std::string le = expected.substr(at, e == std::string::npos ? e : e - at);
    if (la != le || a != e || a == std::string::npos) {
      ADD_FAILURE() << what << ": line " << line << " differs\n  actual:   " << cut(la)
                    << "\n  expected: " << cut(le);
      return;
    }
    at = a + 1;
    ++line;
  }
}

std::size_t CodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

const std::vector<std::string>& CorpusTables() {
  static const std::vector<std::string> tables = {
      "db/AREACODE.DB",
      "db/AREACODES.DB",
      "db/CONTACTS.DB",
      "db/CUSTOMER.DB",
      "db/DECIMAL.DB",
      "db/GENERAL.DB",
      "db/HERCULES.DB",
      "db/NOTE1251.DB",
      "db/ORDERS.DB",
      "db/ROMAN8.db",
      "db/SERVER.DB",
      "encrypt/encrypted.db",
      "encrypt/encrypted35.db",
      "encrypt/encryptedmemo.db",
      "fields/bcd.db",
      "fields/bytes.db",
      "fields/date35.db",
      "fields/date4.db",
      "fields/date5.db",
      "fields/date7.db",
      "fields/fmemo.db",
      "fields/graphic.db",
      "fields/graphic240.db",
      "fields/logical.db",
      "fields/long.db",
      "fields/memo.db",
      "fields/ole.db",
      "fields/time.db",
      "fields/timestamp.db",
      "joins/A.db",
      "joins/B.db",
      "joins/C.DB",
      "joins/case.db",
      "joins/destination.db",
      "joins/fk1.db",
      "joins/fk2.db",
      "joins/fk3.db",
      "joins/fk4.db",
      "joins/indexed.db",
      "joins/joina.db",
      "joins/joinb.db",
      "joins/multiple.db",
      "joins/origin.db",
      "joins/paradox-ascii.db",
      "joins/primary.db",
      "joins/to_multiple.db",
      "joins/two.db",
  };
  return tables;
}

bool IsEncryptedTable(const std::string& table) {
  return table.rfind("encrypt/", 0) == 0;
}

std::string ParamName(const std::string& table) {
  std::string name;
  for (char c : table) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace pdxtooltest
