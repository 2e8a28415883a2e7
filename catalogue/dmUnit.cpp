#include "catalogue/dmUnit.h"

#include <string>

#include "catalogue/AppFiles.h"

Tdm* dm = nullptr;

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

  struct TFieldSetting {
    TField& Field;
    TDsPdxTable& Table;
    const char* Name;
    const char* FieldName;
  };
#define TDM_FIELD_SETTING(Table, Member, Type, FieldName, ...) {Member, Table, #Member, FieldName},
  const TFieldSetting fields[] = {TDM_FIELDS(TDM_FIELD_SETTING)};
#undef TDM_FIELD_SETTING
  for (const TFieldSetting& f : fields) {
    f.Field.SetName(f.Name);
    f.Field.SetFieldName(f.FieldName);
    f.Field.SetDataSet(&f.Table);
  }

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
