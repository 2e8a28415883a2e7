#include "app/CatalogueCheck.h"

#include <QFile>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/VclControls.h"
#include "app/rolic.h"
#include "app/rtf/RtfReader.h"
#include "catalogue/ContentFiles.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"

namespace {

struct TFieldRule {
  const char* Name;
  TFieldType Type;
};

struct TTableRule {
  const char* File;
  std::vector<TFieldRule> Fields;
};

const TFieldRule kId{"Id", ftAutoInc};
const TFieldRule kTitle{"Title", ftString};

// The fields the kiosk reads from each table, with the types its data module declares.
const std::vector<TTableRule>& TableRules() {
  static const std::vector<TTableRule> rules = {
      {"config.DB", {kId, {"Tel", ftString}, {"Summa", ftString}, {"Domain", ftString}}},
      {"genre.db", {kId, kTitle}},
      {"firm.db", {kId, kTitle}},
      {"tel.db", {kId, kTitle, {"Firm", ftInteger}}},
      {"game.DB",
       {kId, kTitle, {"ShortDescript", ftString}, {"Range", ftInteger}, {"Code", ftString},
        {"Free", ftBoolean}, {"GameFirm", ftInteger}, {"PictureNum", ftInteger},
        {"Phone", ftString}, {"Cost", ftString}}},
      {"gamefirm.db", {kId, kTitle}},
      {"link.db", {kId, {"Tel", ftInteger}, {"Game", ftInteger}}},
      {"glink.db", {kId, {"Genre", ftInteger}, {"Game", ftInteger}}},
      {"help.DB", {kId, kTitle}},
  };
  return rules;
}

// One table's records as the integer fields the checks need, by field name.
using TRecord = std::map<std::string, std::int32_t>;

class TChecker {
 public:
  TChecker(const std::string& appPath, std::ostream& out) : appPath_(appPath), out_(out) {}

  int Run() {
    database_.SetDatabaseName(appPath_ + "db/");
    database_.SetReadOnly(true);
    database_.SetConnected(true);
    for (const TTableRule& rule : TableRules()) ReadTable(rule);
    CheckLinks();
    CheckGameFiles();
    CheckHelpFiles();
    return problems_;
  }

 private:
  void Problem(const std::string& file, const std::string& reason) {
    out_ << file << ": " << reason << '\n';
    ++problems_;
  }
  // A problem whose message names its file already.
  void Problem(const std::exception& e) {
    out_ << e.what() << '\n';
    ++problems_;
  }

  void ReadTable(const TTableRule& rule) {
    const std::string file = appPath_ + "db/" + rule.File;
    TDsPdxTable table;
    table.SetName(rule.File);
    table.SetDatabase(&database_);
    table.SetTableName(rule.File);
    table.SetReadOnly(true);
    table.SetCodePage(ascii_ANSI);
    std::vector<TRecord> records;
    try {
      table.Open();
      bool fieldsAgree = true;
      for (const TFieldRule& f : rule.Fields) {
        const TField* field = table.FindField(f.Name);
        if (field == nullptr) {
          Problem(file, std::string("has no field ") + f.Name);
          fieldsAgree = false;
        } else if (field->DataType() != f.Type) {
          Problem(file, std::string("field ") + f.Name + " is not of the type the kiosk reads");
          fieldsAgree = false;
        }
      }
      if (!fieldsAgree) return;
      for (table.First(); !table.Eof(); table.Next()) {
        TRecord r;
        for (const TFieldRule& f : rule.Fields)
          if (f.Type == ftAutoInc || f.Type == ftInteger)
            r[f.Name] = table.FieldByName(f.Name).AsInteger();
        records.push_back(std::move(r));
      }
      const int declared = table.RecordCount();
      if (declared != static_cast<int>(records.size()))
        Problem(file, "the header counts " + std::to_string(declared) + " records, the table holds " +
                          std::to_string(records.size()));
    } catch (const std::exception& e) {
      Problem(file, e.what());
      return;
    }
    if (records.empty() && std::string(rule.File) == "config.DB")
      Problem(file, "holds no record: the purchase page would show no number, price or portal");
    tables_[rule.File] = std::move(records);
  }

  std::set<std::int32_t> Ids(const char* table) {
    std::set<std::int32_t> ids;
    for (const TRecord& r : tables_[table]) ids.insert(r.at("Id"));
    return ids;
  }

  // Every `field` of `table` names a record of `target`.
  void CheckLink(const char* table, const char* field, const char* target) {
    if (!tables_.count(table) || !tables_.count(target)) return;
    const std::set<std::int32_t> ids = Ids(target);
    for (const TRecord& r : tables_[table]) {
      const std::int32_t v = r.at(field);
      if (!ids.count(v))
        Problem(appPath_ + "db/" + table, "record " + std::to_string(r.at("Id")) + ": " + field +
                                                " " + std::to_string(v) + " is not in " + target);
    }
  }

  void CheckLinks() {
    CheckLink("tel.db", "Firm", "firm.db");
    CheckLink("game.DB", "GameFirm", "gamefirm.db");
    CheckLink("link.db", "Tel", "tel.db");
    CheckLink("link.db", "Game", "game.DB");
    CheckLink("glink.db", "Genre", "genre.db");
    CheckLink("glink.db", "Game", "game.DB");
  }

  // Each file is decoded once, however many records name it.
  bool FirstTime(const std::string& file) { return decoded_.insert(file).second; }

  void CheckPicture(const std::string& file) {
    if (!FirstTime(file)) return;
    try {
      picture_.LoadFromFile(file);
    } catch (const std::exception& e) {
      Problem(e);
    }
  }

  void CheckRichText(const std::string& file) {
    if (!FirstTime(file)) return;
    try {
      QTextDocument doc;
      LoadRtfFile(doc, QString::fromStdString(file));
    } catch (const std::exception& e) {
      Problem(e);
    }
  }

  void CheckGameFiles() {
    if (!tables_.count("game.DB")) return;
    for (const TRecord& game : tables_["game.DB"]) {
      const std::int32_t id = game.at("Id");
      const std::string card = CardPictureFile(appPath_, id);
      if (card.empty()) {
        const std::string empty = EmptyCardPictureFile(appPath_);
        if (FindFile(empty)) CheckPicture(empty);
        else if (FirstTime(empty))
          Problem(empty, "is missing, and game " + std::to_string(id) + " has no picture of its own");
      } else {
        CheckPicture(card);
      }
      const int shots = std::min(game.at("PictureNum"), kMaxScreenshots);
      for (int n = 1; n <= shots; ++n)
        if (const std::string shot = ScreenshotFile(appPath_, id, n); !shot.empty())
          CheckPicture(shot);
      if (const std::string clip = ClipFile(appPath_, id); !clip.empty() && FirstTime(clip)) {
        try {
          TGifAnimator(nullptr).LoadFromFile(clip);
        } catch (const std::exception& e) {
          Problem(e);
        }
      }
      if (const std::string text = DescriptionFile(appPath_, id); !text.empty()) CheckRichText(text);
    }
  }

  void CheckHelpFiles() {
    if (tables_.count("help.DB"))
      for (const TRecord& topic : tables_["help.DB"])
        if (const std::string page = HelpPageFile(appPath_, topic.at("Id")); !page.empty())
          CheckRichText(page);
    // The contacts page is read on every visit, with no test that it is there.
    CheckRichText(ContactFile(appPath_));
  }

  static bool FindFile(const std::string& file) { return QFile::exists(QString::fromStdString(file)); }

  const std::string appPath_;
  std::ostream& out_;
  int problems_ = 0;
  TDsDatabase database_;
  std::map<std::string, std::vector<TRecord>> tables_;
  std::set<std::string> decoded_;
  TImage picture_{nullptr, false};
};

}  // namespace

int CheckCatalogue(const std::string& appPath, std::ostream& out) {
  return TChecker(appPath, out).Run();
}
