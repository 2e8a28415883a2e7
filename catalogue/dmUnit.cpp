#include "catalogue/dmUnit.h"

#include <string>

#include "catalogue/AppFiles.h"

Tdm* dm = nullptr;

namespace {

// A persistent field, named after its table and the field.
void Declare(TField& field, TDsPdxTable& table, const char* fieldName) {
  field.SetName(table.Name() + fieldName);
  field.SetFieldName(fieldName);
  field.SetDataSet(&table);
}

}  // namespace

void Refilter(TDsPdxTable& table, const std::string& text) {
  table.SetFiltered(false);
  table.SetFilter(text);
  table.SetFiltered(true);
}

Tdm::Tdm(const bool& linksEnabled, TComponent* owner)
    : TComponent(owner),
      DsDatabase1(this),
      tConfig(this),
      tGenre(this),
      tFirm(this),
      tTel(this),
      tFirmAll(this),
      tTelAll(this),
      tTelGame(this),
      tLink(this),
      tLinkAll(this),
      tGLink(this),
      tGame(this),
      tGameAll(this),
      tGameFirm(this),
      tHelp(this),
      tConfigId(this),
      tConfigTel(this, 255),
      tConfigSumma(this, 10),
      tConfigDomain(this, 255),
      tGenreId(this),
      tGenreTitle(this, 255),
      tFirmId(this),
      tFirmTitle(this, 255),
      tTelId(this),
      tTelTitle(this, 255),
      tTelFirm(this),
      tFirmAllId(this),
      tFirmAllTitle(this, 255),
      tTelAllId(this),
      tTelAllTitle(this, 255),
      tTelAllFirm(this),
      tTelGameId(this),
      tTelGameTitle(this, 255),
      tTelGameFirm(this),
      tLinkId(this),
      tLinkTel2(this),
      tLinkGame(this),
      tLinkAllId(this),
      tLinkAllTel(this),
      tLinkAllGame(this),
      tGLinkId(this),
      tGLinkGenre(this),
      tGLinkGame(this),
      tGameId(this),
      tGameTitle(this, 255),
      tGameRange(this),
      tGameCode(this, 255),
      tGameFree(this),
      tGameGameFirm(this),
      tGamePictureNum(this),
      tGameShortDescript(this, 255),
      tGameAllId(this),
      tGameAllTitle(this, 255),
      tGameAllShortDescript(this, 255),
      tGameAllRange(this),
      tGameAllCode(this, 255),
      tGameAllFree(this),
      tGameAllGameFirm(this),
      tGameAllPictureNum(this),
      tGameAllPhone(this, 10),
      tGameAllCost(this, 10),
      tGameFirmId(this),
      tGameFirmTitle(this, 255),
      tHelpId(this),
      tHelpTitle(this, 255),
      linksEnabled_(linksEnabled) {
  SetName("dm");
  DsDatabase1.SetName("DsDatabase1");
  DsDatabase1.SetDatabaseName("db\\");
  DsDatabase1.SetReadOnly(true);
  DsDatabase1.BeforeConnect = [this](TComponent& sender) { DsDatabase1BeforeConnect(sender); };

  struct TTableSetting {
    TDsPdxTable& Table;
    const char* Name;
    const char* File;
  };
  const TTableSetting tables[] = {
      {tConfig, "tConfig", "config.DB"},
      {tGenre, "tGenre", "genre.db"},
      {tFirm, "tFirm", "firm.db"},
      {tTel, "tTel", "tel.db"},
      {tFirmAll, "tFirmAll", "firm.db"},
      {tTelAll, "tTelAll", "tel.db"},
      {tTelGame, "tTelGame", "tel.db"},
      {tLink, "tLink", "link.db"},
      {tLinkAll, "tLinkAll", "link.db"},
      {tGLink, "tGLink", "glink.db"},
      {tGame, "tGame", "game.DB"},
      {tGameAll, "tGameAll", "game.DB"},
      {tGameFirm, "tGameFirm", "gamefirm.db"},
      {tHelp, "tHelp", "help.DB"},
  };
  for (const TTableSetting& t : tables) {
    t.Table.SetName(t.Name);
    t.Table.SetDatabase(&DsDatabase1);
    t.Table.SetTableName(t.File);
    t.Table.SetReadOnly(true);
    t.Table.SetExclusive(false);
    t.Table.SetCodePage(ascii_ANSI);
  }

  Declare(tConfigId, tConfig, "Id");
  Declare(tConfigTel, tConfig, "Tel");
  Declare(tConfigSumma, tConfig, "Summa");
  Declare(tConfigDomain, tConfig, "Domain");
  Declare(tGenreId, tGenre, "Id");
  Declare(tGenreTitle, tGenre, "Title");
  Declare(tFirmId, tFirm, "Id");
  Declare(tFirmTitle, tFirm, "Title");
  Declare(tTelId, tTel, "Id");
  Declare(tTelTitle, tTel, "Title");
  Declare(tTelFirm, tTel, "Firm");
  Declare(tFirmAllId, tFirmAll, "Id");
  Declare(tFirmAllTitle, tFirmAll, "Title");
  Declare(tTelAllId, tTelAll, "Id");
  Declare(tTelAllTitle, tTelAll, "Title");
  Declare(tTelAllFirm, tTelAll, "Firm");
  Declare(tTelGameId, tTelGame, "Id");
  Declare(tTelGameTitle, tTelGame, "Title");
  Declare(tTelGameFirm, tTelGame, "Firm");
  Declare(tLinkId, tLink, "Id");
  Declare(tLinkTel2, tLink, "Tel");
  tLinkTel2.SetName("tLinkTel2");
  Declare(tLinkGame, tLink, "Game");
  Declare(tLinkAllId, tLinkAll, "Id");
  Declare(tLinkAllTel, tLinkAll, "Tel");
  Declare(tLinkAllGame, tLinkAll, "Game");
  Declare(tGLinkId, tGLink, "Id");
  Declare(tGLinkGenre, tGLink, "Genre");
  Declare(tGLinkGame, tGLink, "Game");
  Declare(tGameId, tGame, "Id");
  Declare(tGameTitle, tGame, "Title");
  Declare(tGameRange, tGame, "Range");
  Declare(tGameCode, tGame, "Code");
  Declare(tGameFree, tGame, "Free");
  Declare(tGameGameFirm, tGame, "GameFirm");
  Declare(tGamePictureNum, tGame, "PictureNum");
  Declare(tGameShortDescript, tGame, "ShortDescript");
  Declare(tGameAllId, tGameAll, "Id");
  Declare(tGameAllTitle, tGameAll, "Title");
  Declare(tGameAllShortDescript, tGameAll, "ShortDescript");
  Declare(tGameAllRange, tGameAll, "Range");
  Declare(tGameAllCode, tGameAll, "Code");
  Declare(tGameAllFree, tGameAll, "Free");
  Declare(tGameAllGameFirm, tGameAll, "GameFirm");
  Declare(tGameAllPictureNum, tGameAll, "PictureNum");
  Declare(tGameAllPhone, tGameAll, "Phone");
  Declare(tGameAllCost, tGameAll, "Cost");
  Declare(tGameFirmId, tGameFirm, "Id");
  Declare(tGameFirmTitle, tGameFirm, "Title");
  Declare(tHelpId, tHelp, "Id");
  Declare(tHelpTitle, tHelp, "Title");

  // tGame lets every record pass: filtered, with an empty filter text.
  tGame.SetFiltered(true);
  tFirm.AfterScroll = [this](TDataSet& d) { tFirmAfterScroll(d); };
  tTelGame.AfterScroll = [this](TDataSet& d) { tTelGameAfterScroll(d); };

  DsDatabase1.SetConnected(true);
  // A table that cannot be opened is named in the error, as the catalogue folder holds it.
  for (const TTableSetting& t : tables) {
    try {
      t.Table.Open();
    } catch (const EDatabaseError& e) {
      throw EDatabaseError(std::string("db/") + t.File + ": " + e.what());
    }
  }
}

Tdm::~Tdm() {
  if (dm == this) dm = nullptr;
}

void Tdm::DsDatabase1BeforeConnect(TComponent&) {
  DsDatabase1.SetDatabaseName(AppFolder() + "db/");
}

void Tdm::tFirmAfterScroll(TDataSet&) {
  if (!linksEnabled_) return;
  Refilter(tTel, "firm=" + std::to_string(tFirmId.AsInteger()));
}

void Tdm::tTelGameAfterScroll(TDataSet&) {
  if (!linksEnabled_) return;
  Refilter(tLink, "tel=" + std::to_string(tTelGameId.AsInteger()));
}
