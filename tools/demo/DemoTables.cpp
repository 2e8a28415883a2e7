#include "tools/demo/DemoTables.h"

#include <cstdint>
#include <functional>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/Win1251.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"

namespace fs = std::filesystem;

namespace {

// One field value of a record to append, in the order of the table's fields after `Id`.
using TValue = std::variant<std::string, std::int32_t, bool>;

TPdxFieldDef Text(const char* name, std::uint16_t size = 255) {
  return {name, ftString, size};
}
TPdxFieldDef Int(const char* name) {
  return {name, ftInteger, 0};
}

// A created table, open for appending.
class TTableWriter {
 public:
  TTableWriter(const fs::path& path, std::vector<TPdxFieldDef> fields) : name_(path.filename()) {
    TPdxTableDef def;
    def.Fields.push_back({"Id", ftAutoInc, 0});
    for (TPdxFieldDef& f : fields) def.Fields.push_back(std::move(f));
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[0] = 1;  // create the file anew
    parameters[kOpenDescriptorCodePage] = ascii_ANSI;
    code_ = PdxOpenTable(path.string(), false, false, parameters, cursor_, &def);
    if (code_ == ecOk) record_.resize(static_cast<std::size_t>(cursor_->GetRecordSize()));
    // The whole table is written as one operation, committed by Close.
    if (code_ == ecOk) code_ = PdxBeginWrite(cursor_);
  }
  ~TTableWriter() {
    if (cursor_) PdxCloseTable(cursor_);
  }
  TTableWriter(const TTableWriter&) = delete;
  TTableWriter& operator=(const TTableWriter&) = delete;

  bool Append(const std::vector<TValue>& values) {
    if (code_ != ecOk) return false;
    code_ = PdxInitRecord(cursor_, record_.data());
    for (std::size_t i = 0; code_ == ecOk && i < values.size(); ++i)
      code_ = Put(static_cast<int>(i) + 2, values[i]);
    if (code_ == ecOk) code_ = PdxAppendRecord(cursor_, record_.data());
    return code_ == ecOk;
  }

  bool Close(std::string& error) {
    if (code_ == ecOk && cursor_) code_ = PdxCommitWrite(cursor_);
    if (code_ == ecOk && cursor_) code_ = PdxCloseTable(cursor_);
    if (code_ == ecOk) return true;
    error = name_.string() + ": " + EngineMessage(code_);
    return false;
  }

 private:
  TEngineCode Put(int fieldNumber, const TValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      const std::string bytes = Utf8ToWin1251(*text);
      return PdxPutField(cursor_, fieldNumber, record_.data(), bytes.c_str());
    }
    if (const auto* number = std::get_if<std::int32_t>(&value))
      return PdxPutField(cursor_, fieldNumber, record_.data(), number);
    const std::uint16_t logical = std::get<bool>(value) ? 1 : 0;
    return PdxPutField(cursor_, fieldNumber, record_.data(), &logical);
  }

  fs::path name_;
  TPdxHandle* cursor_ = nullptr;
  TEngineCode code_ = ecOk;
  std::vector<std::uint8_t> record_;
};

template <typename Row>
bool WriteTable(const fs::path& path, std::vector<TPdxFieldDef> fields,
                const std::vector<Row>& rows,
                const std::function<std::vector<TValue>(const Row&)>& values, std::string& error) {
  TTableWriter table(path, std::move(fields));
  for (const Row& row : rows)
    if (!table.Append(values(row))) break;
  return table.Close(error);
}

bool WriteTitled(const fs::path& path, const std::vector<TDemoTitled>& rows, std::string& error) {
  return WriteTable<TDemoTitled>(
      path, {Text("Title")}, rows,
      [](const TDemoTitled& r) { return std::vector<TValue>{r.Title}; }, error);
}

bool WritePairs(const fs::path& path, const char* first, const std::vector<TDemoPair>& rows,
                std::string& error) {
  return WriteTable<TDemoPair>(
      path, {Int(first), Int("Game")}, rows,
      [](const TDemoPair& p) {
        return std::vector<TValue>{p.First, p.Second};
      },
      error);
}

std::vector<TValue> GameValues(const TDemoGame& g) {
  return {g.Title,    g.ShortDescript, g.Range, g.Code, g.Free,
          g.GameFirm, g.PictureNum,    g.Phone, g.Cost};
}

}  // namespace

bool WriteTables(const TDemoCatalogue& cat, const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!ec) fs::create_directories(dir, ec);
  if (ec) {
    error = dir.string() + ": " + ec.message();
    return false;
  }
  std::vector<TDemoTitled> help;
  for (const TDemoHelpTopic& topic : cat.Help) help.push_back({topic.Title});
  return WriteTable<TDemoConfig>(
             dir / "config.DB", {Text("Tel"), Text("Summa", 10), Text("Domain")}, {cat.Config},
             [](const TDemoConfig& c) {
               return std::vector<TValue>{c.Tel, c.Summa, c.Domain};
             },
             error) &&
         WriteTitled(dir / "genre.db", cat.Genres, error) &&
         WriteTitled(dir / "firm.db", cat.Firms, error) &&
         WriteTable<TDemoModel>(
             dir / "tel.db", {Text("Title"), Int("Firm")}, cat.Models,
             [](const TDemoModel& m) {
               return std::vector<TValue>{m.Title, m.Firm};
             },
             error) &&
         WriteTable<TDemoGame>(dir / "game.DB",
                               {Text("Title"),
                                Text("ShortDescript"),
                                Int("Range"),
                                Text("Code"),
                                {"Free", ftBoolean, 0},
                                Int("GameFirm"),
                                Int("PictureNum"),
                                Text("Phone", 10),
                                Text("Cost", 10)},
                               cat.Games, GameValues, error) &&
         WriteTitled(dir / "gamefirm.db", cat.GameFirms, error) &&
         WritePairs(dir / "link.db", "Tel", cat.Links, error) &&
         WritePairs(dir / "glink.db", "Genre", cat.GenreLinks, error) &&
         WriteTitled(dir / "help.DB", help, error);
}
