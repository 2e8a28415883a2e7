// The demo catalogue as data: every record of the nine catalogue tables and what the content
// folders hold for each game, so that writing the tables and the files is a loop over these
// lists. Texts are UTF-8; they become Windows-1251 when written. Ids are 1-based positions in
// their list, the values the tables' auto-increment keys take when the records are appended in
// list order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TDemoConfig {
  std::string Tel;     // default short number for the order SMS
  std::string Summa;   // default price text
  std::string Domain;  // WAP portal for free downloads
};

struct TDemoTitled {
  std::string Title;
};

struct TDemoModel {
  std::string Title;
  std::int32_t Firm = 0;  // phone maker id
};

// One screenshot file: rolics/<game>_<Number><Ext>.
struct TDemoShot {
  int Number = 0;
  std::string Ext;  // ".gif", ".jpg", ".png" or ".bmp"
};

struct TDemoGame {
  std::string Title;
  std::string ShortDescript;
  std::string LongDescript;           // paragraphs separated by "\n"
  std::vector<std::string> Features;  // the description's list
  std::int32_t Range = 0;
  std::string Code;
  bool Free = false;
  std::int32_t GameFirm = 0;
  std::int32_t PictureNum = 0;
  std::string Phone;  // blank: the config's Tel
  std::string Cost;   // blank: the config's Summa
  // Content files.
  std::vector<std::string> Pictures;  // extensions of picturies/<id>.*; empty: none
  std::vector<TDemoShot> Shots;
  bool Clip = false;        // rolics/<id>.gif
  bool Description = true;  // descript/<id>.rtf
  bool UnicodeRtf = false;  // description written with \uN instead of \'hh
};

struct TDemoPair {
  std::int32_t First = 0;   // link: phone id; genre link: genre id
  std::int32_t Second = 0;  // game id
};

struct TDemoHelpTopic {
  std::string Title;
  std::vector<std::string> Paragraphs;  // the page, help/<id>.rtf; empty: no page
};

struct TDemoCatalogue {
  TDemoConfig Config;
  std::vector<TDemoTitled> Genres;     // genre.db
  std::vector<TDemoTitled> Firms;      // firm.db
  std::vector<TDemoModel> Models;      // tel.db
  std::vector<TDemoTitled> GameFirms;  // gamefirm.db
  std::vector<TDemoGame> Games;        // game.DB
  std::vector<TDemoPair> Links;        // link.db: (Tel, Game)
  std::vector<TDemoPair> GenreLinks;   // glink.db: (Genre, Game)
  std::vector<TDemoHelpTopic> Help;    // help.DB
};

// The catalogue the kiosk ships with.
TDemoCatalogue DemoCatalogue();

// A large catalogue for benchmarks: 5 000 games, 30 genres, 20 makers, 400 models, 200 000 links
// and 15 000 genre links; `scale` times as many games, models and links when given (4: 20 000
// games, 1 600 models, 800 000 links, 60 000 genre links). Only its first games carry content
// files.
TDemoCatalogue LargeCatalogue(int scale = 1);
