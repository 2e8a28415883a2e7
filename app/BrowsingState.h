// TBrowsingState: what the visitor has chosen, which the main window keeps and every screen of
// it reads. Plain data: the handlers of TfrmMain make every transition, each run to completion on
// the GUI thread.
//
// The situations, and the values that describe each:
//
//   BY GENRE        MenuMode mmGenres. The left menu lists the genres, SelGenreId's item
//                   highlighted; the game list shows the top games of SelGenreId (of SelTelId's
//                   phone when SelTelId is set).
//   CHOOSING PHONE  MenuMode mmMakers, SelTelId -1. The left menu lists the makers, SelFirmId's
//                   models open below its item once one is clicked.
//   PHONE CHOSEN    SelTelId set (MenuMode mmMakers, or mmGenres again after the genre tab). The
//                   left menu names the phone while in mmMakers; the game list shows only games
//                   linked to it.
//   BUY PENDING     BuyPending, SelTelId -1, SelGameId set: the purchase page asked for a phone,
//                   and the model click opens the purchase page for SelGameId instead of the game
//                   list.
//
// The transitions and the handler that makes each (LeftMenu.cpp, TabStrip.cpp, DetailsPage.cpp,
// PurchasePage.cpp, HelpPage.cpp):
//
//   first show         FormShow            LinksEnabled true, MenuMode mmGenres, SelGenreId the
//                                          first genre
//   genre tab          shGanreMouseDown    BuyPending false, MenuMode mmGenres, SelGameId -1
//   games-for-phone    lbGamesForPhoneClick   as the genre tab
//   phones tab         shTelMouseDown      BuyPending false, MenuMode mmMakers
//   help, contacts     shHelpMouseDown, shContactMouseDown   BuyPending false
//   genre item         GenreMouseDown      SelGenreId the item; BuyPending false if SelTelId is set
//   maker item         FirmMouseDown       SelFirmId the item
//   model              ModelClick          SelTelId the model; then the game list, or the purchase
//                                          page when BuyPending
//   change phone       lbTelChooseClick    SelTelId, SelFirmId, SelGameId -1, MenuMode mmMakers
//   card details       DetailClick         BuyPending false, SelGameId the card's game
//   card purchase      BuyClick            SelGameId the card's game (kept when the game page's
//                                          button is the sender); without a phone MenuMode
//                                          mmMakers and BuyPending true, with one BuyPending false
//
// The data module's tables carry part of the state in their current records and filters; these
// must agree with the fields:
//
//   tGenre     on SelGenreId: GenreMouseDown moves it, and ShowLeftButtons in mmGenres moves it
//              back after walking it. ShowGamesByGenre takes the page title from it.
//   tFirm      walked by ShowLeftButtons in mmMakers; its scroll handler filters tTel to the
//              maker under the walk, so ShowTels, called when the walk reaches SelFirmId's
//              maker, lists that maker's models.
//   tFirmAll   on SelFirmId, and
//   tTelGame   on SelTelId, both moved by ModelClick: the phone's name comes from them
//              (ChosenPhone), and tTelGame's scroll handler filters tLink to SelTelId, which
//              GenreGames relies on while SelTelId is set.
//   tGameAll   on SelGameId while the game or purchase page is shown (DetailClick, BuyClick).
//   tGame      always filtered, with an empty filter text, so that every record passes.
//
// LinksEnabled couples the window to the data module, which holds it by reference from its
// creation (StartUp.cpp) and re-filters tTel and tLink in its scroll handlers only while it is
// set. FormShow sets it, so the moves made while the tables open change no filter; ShowTels
// clears it while it walks tTel and sets it again after.
#pragma once

#include <cstdint>
#include <string>

// What the left menu lists.
enum TMenuMode : std::int32_t {
  mmGenres = 0,  // the genres
  mmMakers = 1,  // the phone makers and the open maker's models, or the chosen phone
};

struct TBrowsingState {
  std::string AppPath;  // the executable's folder, ending in "/"
  TMenuMode MenuMode = mmGenres;
  std::int32_t SelGenreId = -1;  // -1: nothing chosen, for each of the four
  std::int32_t SelFirmId = -1;
  std::int32_t SelTelId = -1;
  std::int32_t SelGameId = -1;
  bool BuyPending = false;
  bool LinksEnabled = false;
};
