#include "tools/pdxtool/SqliteExport.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/SqlSchema.h"
#include "tools/pdxtool/TableDump.h"
#include "tools/pdxtool/TableText.h"
#include "tools/pdxtool/TextCodec.h"
#include "tools/pdxtool/ValueText.h"

namespace {

struct TCloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct TFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TDatabase = std::unique_ptr<sqlite3, TCloseDatabase>;
using TStatement = std::unique_ptr<sqlite3_stmt, TFinalize>;

// Binds each record's values to an INSERT of the table and runs it. The first failure of
// SQLite is kept and ends the inserts; the walk of the table then runs to its end unheard.
class TSqliteWriter final : public TRecordWriter {
 public:
  TSqliteWriter(sqlite3* db, TSqlTable table) : db_(db), table_(std::move(table)) {}

  // Prepares the INSERT; false, with Problem set, when SQLite refuses it.
  bool Prepare() {
    std::string sql = "INSERT INTO " + SqlIdentifier(table_.Name) + " VALUES (";
    for (std::size_t i = 0; i < table_.Columns.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += ")";
    sqlite3_stmt* statement = nullptr;
    const bool ok = Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr));
    insert_.reset(statement);
    return ok;
  }

  void BeginTable(const std::vector<std::string>&) override {}
  void BeginRecord() override { next_ = 0; }
  void Null() override { Check(sqlite3_bind_null(insert_.get(), Index())); }

  void Literal(std::string_view text) override {
    const TSqlColumn& column = table_.Columns.at(next_);
    const int at = Index();
    if (column.Kind == TSqlKind::Boolean) {
      Check(sqlite3_bind_int(insert_.get(), at, text == "true" ? 1 : 0));
    } else if (auto integer =
                   column.Kind == TSqlKind::Integer ? ParseInteger(text) : std::nullopt) {
      Check(sqlite3_bind_int64(insert_.get(), at, *integer));
    } else {
      double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      Check(sqlite3_bind_double(insert_.get(), at, value));
    }
  }

  void String(std::string_view text) override {
    if (table_.Columns.at(next_).Kind == TSqlKind::Bytes) {
      value_ = ParseHex(text).value_or(std::string());
      BindValue(/*binary=*/true);
    } else {
      value_.assign(text);
      BindValue(/*binary=*/false);
    }
  }

  TEngineCode String(TTextPieces& text) override {
    struct Collector final : TPieceSink {
      std::string& value;
      explicit Collector(std::string& v) : value(v) {}
      void Put(std::string_view piece) override { value.append(piece); }
    } collector(value_);
    value_.clear();
    if (TEngineCode rc = text.Deliver(collector)) return rc;
    BindValue(table_.Columns.at(next_).Kind == TSqlKind::Blob);
    return ecOk;
  }

  void EndRecord() override {
    if (!Problem.empty()) return;
    if (sqlite3_step(insert_.get()) != SQLITE_DONE) Check(sqlite3_errcode(db_));
    sqlite3_reset(insert_.get());
    sqlite3_clear_bindings(insert_.get());
  }

  TBinaryForm BinaryForm() const override { return TBinaryForm::Raw; }

  std::string Problem;  // empty while SQLite has refused nothing

 private:
  int Index() { return static_cast<int>(++next_); }

  void BindValue(bool binary) {
    const int at = Index();
    const auto size = static_cast<int>(value_.size());
    Check(binary ? sqlite3_bind_blob(insert_.get(), at, value_.data(), size, SQLITE_TRANSIENT)
                 : sqlite3_bind_text(insert_.get(), at, value_.data(), size, SQLITE_TRANSIENT));
  }

  bool Check(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return true;
    if (Problem.empty()) Problem = sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  TSqlTable table_;
  TStatement insert_;
  std::size_t next_ = 0;
  std::string value_;
};

bool Execute(sqlite3* db, const std::string& sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  problem = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// Copies one table inside a transaction; answers the reason it failed, or an empty text, with
// `fault` naming the table's file the failure was about.
std::string ExportTable(sqlite3* db, const std::string& path, const std::string& codePageChoice,
                        TFileFault& fault) {
  const TCodePage chosen = ChooseCodePage(codePageChoice, path);
  const CP_TYPE codePage = chosen.Member;
  std::string problem;
  auto codec = TTextCodec::Open(chosen.Charset, problem);
  if (!codec) return problem;
  TTableText text(std::move(codec), /*strict=*/false);
  {
    TOpenTable table(fault);
    TEngineCode rc = table.Open(path, codePage);
    const auto columns =
        rc ? std::nullopt : SqlTableOf(table.Cursor(), SqlTableName(path), text, rc);
    if (!columns) return EngineMessage(rc);
    const TSqlTable& sql = *columns;
    if (!Execute(db, "BEGIN", problem)) return problem;
    TSqliteWriter writer(db, sql);
    if (Execute(db, CreateTableSql(sql, TSqlDialect::Sqlite), problem) && writer.Prepare()) {
      try {
        if (auto failure = DumpRecords(table.Cursor(), text, writer)) problem = *failure;
      } catch (const Exception& e) {
        problem = e.what();
      }
      if (problem.empty()) problem = writer.Problem;
    } else if (problem.empty()) {
      problem = writer.Problem;
    }
  }
  if (problem.empty() && Execute(db, "COMMIT", problem)) return {};
  std::string ignored;
  Execute(db, "ROLLBACK", ignored);
  return problem;
}

}  // namespace

int ExportToSqlite(const std::string& database, const std::vector<std::string>& tables,
                   const std::string& codePageChoice, const TExportReport& report) {
  sqlite3* opened = nullptr;
  const int rc = sqlite3_open_v2(database.c_str(), &opened,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  TDatabase db(opened);
  if (rc != SQLITE_OK) {
    report(database, opened ? sqlite3_errmsg(opened) : sqlite3_errstr(rc));
    return static_cast<int>(tables.size());
  }
  int failed = 0;
  for (const auto& path : tables) {
    TFileFault fault;
    const std::string problem = ExportTable(db.get(), path, codePageChoice, fault);
    if (!problem.empty()) {
      report(fault.Path.empty() ? path : fault.Path, WithReason(problem, fault));
      ++failed;
    }
  }
  return failed;
}
