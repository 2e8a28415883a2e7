// SQL out of pdxtool: `schema`, `dump --format sql` and `export-sqlite`, each read back with
// the sqlite3 shell and compared with what `dump` shows, value for value.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"
#include "tests/tools/TableFixture.h"

namespace {

using namespace pdxtooltest;

constexpr const char* kSqlite = "/usr/bin/sqlite3";

// A table of every type the tool writes, made and filled through pdxtool.
std::string EveryTypeTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("every.db");
  auto made = Pdxtool({"create", path, "Id:+", "Name:A:20", "Short:S", "Long:I", "Money:$",
                       "Number:N", "Flag:L", "Day:D", "Clock:T", "Stamp:@", "Places:#:2", "Raw:Y:3",
                       "Note:M:11", "Bin:B:10", "Pic:G:10"});
  EXPECT_EQ(made.status, 0) << made.err;
  const std::string rows =
      R"({"Name":"O'Brien \"Q\"","Short":-3,"Long":2000000000,"Money":12.5,"Number":1e-7,)"
      R"("Flag":true,"Day":"2024-02-29","Clock":"23:59:59.999","Stamp":"1999-12-31T00:00:00.001",)"
      R"("Places":-12.25,"Raw":"00ff7f","Note":"a memo that is longer than its leader, 'quoted'",)"
      R"("Bin":"AAECAwQFBgcICQoLDA0ODxAR","Pic":"R0lGODlhAQABAAAAACw="})"
      "\n"
      R"({"Name":"Привет Жук","Flag":false,"Note":"short"})"
      "\n{}\n";
  auto imported = Pdxtool({"import", path}, rows);
  EXPECT_EQ(imported.status, 0) << imported.err;
  return path;
}

testsupport::RunResult Sqlite(const std::string& db, const std::string& sql) {
  return testsupport::Run({kSqlite, "-json", db, sql});
}

bool IsBinaryType(const std::string& type) {
  return type == "B" || type == "O" || type == "G" || type == "Y";
}

bool IsNumberType(const std::string& type) {
  return type == "S" || type == "I" || type == "+" || type == "N" || type == "$" || type == "#" ||
         type == "L";
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A dump value as the query below reads the column back: texts and blobs as lowercase hex of
// their bytes (the shell would cut a text at a NUL), logical values as 0/1.
Json DumpValueAsSql(const Json& value, const std::string& type) {
  if (value.is_null()) return value;
  if (type == "Y") return value;  // dump's hex already
  if (IsBinaryType(type)) {
    const auto bytes = DecodeBase64(value.get<std::string>());
    EXPECT_TRUE(bytes);
    const auto b = bytes.value_or(std::vector<std::uint8_t>{});
    return Hex(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  if (type == "L") return value.get<bool>() ? 1 : 0;
  if (!IsNumberType(type)) return Hex(value.get<std::string>());
  return value;
}

// Reads table `name` back from the SQLite file and compares it with `pdxtool dump` of `table`,
// record for record in rowid order; also that each column's values have the expected storage
// class.
void ExpectSameAsDump(const std::string& db, const std::string& name, const std::string& table) {
  const Json info = TableInfo(table);
  std::string select = "SELECT ";
  for (std::size_t i = 0; i < info["fields"].size(); ++i) {
    const std::string field = info["fields"][i]["name"];
    const std::string type = info["fields"][i]["type"];
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    if (i > 0) select += ", ";
    select += IsNumberType(type) ? quoted
                                 : "CASE WHEN " + quoted + " IS NULL THEN NULL ELSE lower(hex(" +
                                       quoted + ")) END AS " + quoted;
  }
  select += " FROM \"" + name + "\" ORDER BY rowid";
  auto read = Sqlite(db, select);
  ASSERT_EQ(read.status, 0) << read.err;
  const Json rows = read.out.empty() ? Json::array() : Json::parse(read.out);
  auto dumped = Pdxtool({"dump", table});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  const auto records = ParseJsonLines(dumped.out);
  ASSERT_EQ(rows.size(), records.size()) << table;
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const auto& f : info["fields"]) {
      const std::string field = f["name"];
      const Json expected = DumpValueAsSql(records[r][field], f["type"]);
      const Json& actual = rows[r][field];
      if (expected.is_number() && actual.is_number()) {
        EXPECT_DOUBLE_EQ(actual.get<double>(), expected.get<double>())
            << table << " record " << r + 1 << " field " << field;
      } else {
        EXPECT_EQ(actual, expected) << table << " record " << r + 1 << " field " << field;
      }
    }
  }
}

TEST(SqlSchema, MapsEveryTypeForBothDialects) {
  testsupport::TempDir dir;
  const std::string table = EveryTypeTable(dir);
  auto sqlite = Pdxtool({"schema", "--sql", "sqlite", table});
  ASSERT_EQ(sqlite.status, 0) << sqlite.err;
  EXPECT_EQ(sqlite.out,
            "CREATE TABLE \"every\" (\n  \"Id\" INTEGER,\n  \"Name\" TEXT,\n  \"Short\" INTEGER,\n"
            "  \"Long\" INTEGER,\n  \"Money\" REAL,\n  \"Number\" REAL,\n  \"Flag\" INTEGER,\n"
            "  \"Day\" TEXT,\n  \"Clock\" TEXT,\n  \"Stamp\" TEXT,\n  \"Places\" REAL,\n"
            "  \"Raw\" BLOB,\n  \"Note\" TEXT,\n  \"Bin\" BLOB,\n  \"Pic\" BLOB\n);\n");
  auto postgres = Pdxtool({"schema", "--sql", "postgres", table});
  ASSERT_EQ(postgres.status, 0) << postgres.err;
  EXPECT_EQ(postgres.out,
            "CREATE TABLE \"every\" (\n  \"Id\" INTEGER,\n  \"Name\" VARCHAR(20),\n"
            "  \"Short\" SMALLINT,\n  \"Long\" INTEGER,\n  \"Money\" DOUBLE PRECISION,\n"
            "  \"Number\" DOUBLE PRECISION,\n  \"Flag\" BOOLEAN,\n  \"Day\" DATE,\n"
            "  \"Clock\" TIME(3),\n  \"Stamp\" TIMESTAMP(3),\n  \"Places\" NUMERIC(32,2),\n"
            "  \"Raw\" BYTEA,\n  \"Note\" TEXT,\n  \"Bin\" BYTEA,\n  \"Pic\" BYTEA\n);\n");
}

TEST(SqlSchema, KeyFieldsBecomeThePrimaryKey) {
  REQUIRE_CORPUS();
  auto r = Pdxtool({"schema", (testsupport::CorpusDir() / "db/CUSTOMER.DB").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  PRIMARY KEY (\"CustNo\")\n);\n"), std::string::npos) << r.out;
}

TEST(SqlDump, SqliteInsertsReadBackAsDumpShows) {
  testsupport::TempDir dir;
  const std::string table = EveryTypeTable(dir);
  const std::string db = dir.file("out.sqlite");
  auto schema = Pdxtool({"schema", table});
  auto inserts = Pdxtool({"dump", "--format", "sql", table});
  ASSERT_EQ(inserts.status, 0) << inserts.err;
  auto loaded = testsupport::Run({kSqlite, db}, schema.out + inserts.out);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(loaded.err, "");
  ExpectSameAsDump(db, "every", table);
}

TEST(SqlDump, PostgresLiterals) {
  testsupport::TempDir dir;
  const std::string table = EveryTypeTable(dir);
  auto r = Pdxtool({"dump", "--format", "sql", "--dialect", "postgres", "--fields",
                    "Name,Flag,Raw,Bin,Places", "--limit", "2", table});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "INSERT INTO \"every\" (\"Name\", \"Flag\", \"Raw\", \"Bin\", \"Places\") VALUES "
            "('O''Brien \"Q\"', TRUE, '\\x00ff7f'::bytea, "
            "'\\x000102030405060708090a0b0c0d0e0f1011'::bytea, -12.25);\n"
            "INSERT INTO \"every\" (\"Name\", \"Flag\", \"Raw\", \"Bin\", \"Places\") VALUES "
            "('Привет Жук', FALSE, NULL, NULL, NULL);\n");
}

TEST(SqliteExport, TypedValuesAndNulls) {
  testsupport::TempDir dir;
  const std::string table = EveryTypeTable(dir);
  const std::string db = dir.file("out.sqlite");
  auto r = Pdxtool({"export-sqlite", db, table});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectSameAsDump(db, "every", table);
  auto types = Sqlite(db,
                      "SELECT typeof(\"Id\") AS i, typeof(\"Money\") AS m, typeof(\"Flag\") AS f, "
                      "typeof(\"Pic\") AS p, typeof(\"Raw\") AS y, typeof(\"Day\") AS d "
                      "FROM every ORDER BY rowid LIMIT 1");
  ASSERT_EQ(types.status, 0) << types.err;
  EXPECT_EQ(Json::parse(types.out)[0],
            Json::parse(R"({"i":"integer","m":"real","f":"integer","p":"blob","y":"blob",)"
                        R"("d":"text"})"));
}

TEST(SqliteExport, ATableThatFailsStopsNoOther) {
  testsupport::TempDir dir;
  const std::string good = EveryTypeTable(dir);
  const std::string bad = dir.file("bad.db");
  testsupport::WriteFileBytes(bad, std::vector<std::uint8_t>(100, 0xEE));
  const std::string db = dir.file("out.sqlite");
  auto r = Pdxtool({"export-sqlite", db, bad, good});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("bad.db"), std::string::npos) << r.err;
  ExpectSameAsDump(db, "every", good);
  auto tables = Sqlite(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  EXPECT_EQ(Json::parse(tables.out), Json::parse(R"([{"name":"every"}])"));
  // A second export of the same table is refused rather than mixed into the first.
  auto again = Pdxtool({"export-sqlite", db, good});
  EXPECT_EQ(again.status, 2);
  ExpectSameAsDump(db, "every", good);
}

TEST(SqliteExport, EveryCorpusTableHoldsWhatDumpShows) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  std::vector<std::string> tables;
  for (const auto& t : CorpusTables()) {
    if (!IsEncryptedTable(t)) tables.push_back((testsupport::CorpusDir() / t).string());
  }
  // A database each: tables of the same name lie in different folders.
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string db = dir.file("t" + std::to_string(i) + ".sqlite");
    auto r = Pdxtool({"export-sqlite", db, tables[i]});
    ASSERT_EQ(r.status, 0) << tables[i] << ": " << r.err;
    ExpectSameAsDump(db, std::filesystem::path(tables[i]).stem().string(), tables[i]);
  }
}

TEST(SqliteExport, AFolderStandsForItsTables) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  const std::string db = dir.file("db.sqlite");
  auto r = Pdxtool({"export-sqlite", db, (testsupport::CorpusDir() / "db").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto count = Sqlite(db, "SELECT count(*) AS n FROM sqlite_master WHERE type = 'table'");
  EXPECT_EQ(Json::parse(count.out)[0]["n"], 11);
}

}  // namespace

namespace {

// Field names outside Windows-1251 (a Latin-1 table): the schema, the INSERTs and the SQLite
// columns all carry the names dump shows, and the columns keep their kinds.
TEST(SqlNames, ComeFromTheTablesOwnCharacterSet) {
  testsupport::TempDir dir;
  const std::string table = dir.file("latin.db");
  testsupport::WriteFileBytes(
      table, BuildTable({{"Gr\xF6\xDF" "e", 0x04, 4}, {"S\xFC\xDF", 0x09, 1}},
                        {Concat({PdxLong(7), PdxLogical(true)})}, "BLLT1DE0"));
  auto schema = Pdxtool({"schema", table});
  ASSERT_EQ(schema.status, 0) << schema.err;
  EXPECT_EQ(schema.out, "CREATE TABLE \"latin\" (\n  \"Größe\" INTEGER,\n  \"Süß\" INTEGER\n);\n");
  auto inserts = Pdxtool({"dump", "--format", "sql", table});
  ASSERT_EQ(inserts.status, 0) << inserts.err;
  EXPECT_EQ(inserts.out, "INSERT INTO \"latin\" (\"Größe\", \"Süß\") VALUES (7, 1);\n");
  const std::string db = dir.file("latin.sqlite");
  ASSERT_EQ(Pdxtool({"export-sqlite", db, table}).status, 0);
  auto read = Sqlite(db, "SELECT \"Größe\" AS g, \"Süß\" AS s FROM latin");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(Json::parse(read.out), Json::parse(R"([{"g":7,"s":1}])"));
}

}  // namespace
