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
  TAutoIncField tConfigId;
  TStringField tConfigTel, tConfigSumma, tConfigDomain;
  TAutoIncField tGenreId;
  TStringField tGenreTitle;
  TAutoIncField tFirmId;
  TStringField tFirmTitle;
  TAutoIncField tTelId;
  TStringField tTelTitle;
  TIntegerField tTelFirm;
  TAutoIncField tFirmAllId;
  TStringField tFirmAllTitle;
  TAutoIncField tTelAllId;
  TStringField tTelAllTitle;
  TIntegerField tTelAllFirm;
  TAutoIncField tTelGameId;
  TStringField tTelGameTitle;
  TIntegerField tTelGameFirm;
  TAutoIncField tLinkId;
  TIntegerField tLinkTel2, tLinkGame;
  TAutoIncField tLinkAllId;
  TIntegerField tLinkAllTel, tLinkAllGame;
  TAutoIncField tGLinkId;
  TIntegerField tGLinkGenre, tGLinkGame;
  TAutoIncField tGameId;
  TStringField tGameTitle;
  TIntegerField tGameRange;
  TStringField tGameCode;
  TBooleanField tGameFree;
  TIntegerField tGameGameFirm, tGamePictureNum;
  TStringField tGameShortDescript;
  TAutoIncField tGameAllId;
  TStringField tGameAllTitle, tGameAllShortDescript;
  TIntegerField tGameAllRange;
  TStringField tGameAllCode;
  TBooleanField tGameAllFree;
  TIntegerField tGameAllGameFirm, tGameAllPictureNum;
  TStringField tGameAllPhone, tGameAllCost;
  TAutoIncField tGameFirmId;
  TStringField tGameFirmTitle;
  TAutoIncField tHelpId;
  TStringField tHelpTitle;

 private:
  const bool& linksEnabled_;
};

// The three steps by which the catalogue links a table to another's record: filtering off, the
// new text, filtering on.
void Refilter(TDsPdxTable& table, const std::string& text);

// The program-wide reference through which the screens reach the data module.
extern Tdm* dm;
