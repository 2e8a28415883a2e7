// Tdm: the catalogue's data module. One database component for the db/ folder beside the
// executable and fourteen read-only table components over the nine catalogue tables, each with
// the persistent fields it reads; several components share a file so that the screens can keep
// different filters and current records on one table at once. Two scroll handlers link tables:
// a move of tFirm narrows tTel to that maker's phones, a move of tTelGame narrows tLink to that
// phone's links, both only while the main window's LinksEnabled is set.
#pragma once

#include "dataset/BooleanField.h"
#include "dataset/Component.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/NumericFields.h"
#include "dataset/StringField.h"

// The persistent fields, one row each: the table component, the field component (named after
// itself), its class, the field's name in the table file, and a string field's size. The class
// declares its members from this list and the constructor attaches each to its table from it.
#define TDM_FIELDS(X) \
  X(tConfig, tConfigId, TAutoIncField, "Id") \
  X(tConfig, tConfigTel, TStringField, "Tel", 255) \
  X(tConfig, tConfigSumma, TStringField, "Summa", 10) \
  X(tConfig, tConfigDomain, TStringField, "Domain", 255) \
  X(tGenre, tGenreId, TAutoIncField, "Id") \
  X(tGenre, tGenreTitle, TStringField, "Title", 255) \
  X(tFirm, tFirmId, TAutoIncField, "Id") \
  X(tFirm, tFirmTitle, TStringField, "Title", 255) \
  X(tTel, tTelId, TAutoIncField, "Id") \
  X(tTel, tTelTitle, TStringField, "Title", 255) \
  X(tTel, tTelFirm, TIntegerField, "Firm") \
  X(tFirmAll, tFirmAllId, TAutoIncField, "Id") \
  X(tFirmAll, tFirmAllTitle, TStringField, "Title", 255) \
  X(tTelAll, tTelAllId, TAutoIncField, "Id") \
  X(tTelAll, tTelAllTitle, TStringField, "Title", 255) \
  X(tTelAll, tTelAllFirm, TIntegerField, "Firm") \
  X(tTelGame, tTelGameId, TAutoIncField, "Id") \
  X(tTelGame, tTelGameTitle, TStringField, "Title", 255) \
  X(tTelGame, tTelGameFirm, TIntegerField, "Firm") \
  X(tLink, tLinkId, TAutoIncField, "Id") \
  X(tLink, tLinkTel2, TIntegerField, "Tel") \
  X(tLink, tLinkGame, TIntegerField, "Game") \
  X(tLinkAll, tLinkAllId, TAutoIncField, "Id") \
  X(tLinkAll, tLinkAllTel, TIntegerField, "Tel") \
  X(tLinkAll, tLinkAllGame, TIntegerField, "Game") \
  X(tGLink, tGLinkId, TAutoIncField, "Id") \
  X(tGLink, tGLinkGenre, TIntegerField, "Genre") \
  X(tGLink, tGLinkGame, TIntegerField, "Game") \
  X(tGame, tGameId, TAutoIncField, "Id") \
  X(tGame, tGameTitle, TStringField, "Title", 255) \
  X(tGame, tGameRange, TIntegerField, "Range") \
  X(tGame, tGameCode, TStringField, "Code", 255) \
  X(tGame, tGameFree, TBooleanField, "Free") \
  X(tGame, tGameGameFirm, TIntegerField, "GameFirm") \
  X(tGame, tGamePictureNum, TIntegerField, "PictureNum") \
  X(tGame, tGameShortDescript, TStringField, "ShortDescript", 255) \
  X(tGameAll, tGameAllId, TAutoIncField, "Id") \
  X(tGameAll, tGameAllTitle, TStringField, "Title", 255) \
  X(tGameAll, tGameAllShortDescript, TStringField, "ShortDescript", 255) \
  X(tGameAll, tGameAllRange, TIntegerField, "Range") \
  X(tGameAll, tGameAllCode, TStringField, "Code", 255) \
  X(tGameAll, tGameAllFree, TBooleanField, "Free") \
  X(tGameAll, tGameAllGameFirm, TIntegerField, "GameFirm") \
  X(tGameAll, tGameAllPictureNum, TIntegerField, "PictureNum") \
  X(tGameAll, tGameAllPhone, TStringField, "Phone", 10) \
  X(tGameAll, tGameAllCost, TStringField, "Cost", 10) \
  X(tGameFirm, tGameFirmId, TAutoIncField, "Id") \
  X(tGameFirm, tGameFirmTitle, TStringField, "Title", 255) \
  X(tHelp, tHelpId, TAutoIncField, "Id") \
  X(tHelp, tHelpTitle, TStringField, "Title", 255)

class Tdm : public TComponent {
 public:
  // Connects the database and opens every table; an error raised there (a missing folder or
  // table, an unreadable file) leaves the constructor. `linksEnabled` is the main window's flag
  // and must outlive the module.
  explicit Tdm(const bool& linksEnabled, TComponent* owner = nullptr);
  ~Tdm() override;

  void DsDatabase1BeforeConnect(TComponent& sender);
  void tFirmAfterScroll(TDataSet& dataSet);
  void tTelGameAfterScroll(TDataSet& dataSet);

  TDsDatabase DsDatabase1;

  TDsPdxTable tConfig, tGenre, tFirm, tTel, tFirmAll, tTelAll, tTelGame, tLink, tLinkAll, tGLink,
      tGame, tGameAll, tGameFirm, tHelp;

  // Declared after the tables so that they go first: a field leaves its table when destroyed.
#define TDM_FIELD_MEMBER(Table, Member, Type, FieldName, ...) \
  Type Member{this __VA_OPT__(, ) __VA_ARGS__};
  TDM_FIELDS(TDM_FIELD_MEMBER)
#undef TDM_FIELD_MEMBER

 private:
  const bool& linksEnabled_;
};

// The three steps by which the catalogue links a table to another's record: filtering off, the
// new text, filtering on.
void Refilter(TDsPdxTable& table, const std::string& text);

// The program-wide reference through which the screens reach the data module.
extern Tdm* dm;
