// TfrmMain: the kiosk's main window and its browsing state. Every screen of the window is a
// rebuild over this state: a Clear operation destroys a group of run-time controls and empties
// its lists, a Show operation builds them again from the catalogue tables. A click handler finds
// its sender's position in its control list and reads the id at the same position of the
// group's id list. Each screen lives in its own source file; this class keeps the state.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BrowsingState.h"
#include "app/ControlGroup.h"
#include "app/VclControls.h"

class TRichEdit;

// The pages of the window's right-hand side. ShowPage (Pages.cpp) is the one place that shows
// a page and hides the others.
enum class TPage {
  Games,      // the game list, sbGames
  GamePage,   // a game's description, screenshots and purchase button, pGame
  Purchase,   // the purchase instructions, also in pGame
  HelpList,   // the help topics, sbHelpList
  HelpTopic,  // one help topic, sbHelp
  Contacts,   // the contacts page, sbContact
};

// The browsing state is TBrowsingState, inherited so that the screens read its fields by name.
class TfrmMain : public QWidget, public TBrowsingState {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // --- events of the window ---
  void FormCreate();
  void FormShow();
  void FormResize();

  // --- screens (one source file each) ---
  void ShowLeftButtons(int FirmId);  // LeftMenu.cpp
  void ClearLeftButtons();
  void GenreMouseDown(QObject* Sender);
  void FirmMouseDown(QObject* Sender);
  void ModelClick(QObject* Sender);
  void lbTelChooseClick(QObject* Sender);
  void lbGamesForPhoneClick(QObject* Sender);
  void ShowGamesByGenre();  // GameList.cpp
  void ClearGames();
  void ShowTels();  // PhoneChooser.cpp
  void ClearTels();
  void HideTels();
  void shGanreMouseDown(QObject* Sender);  // TabStrip.cpp
  void shTelMouseDown(QObject* Sender);
  void shGamesMouseDown(QObject* Sender);
  void DetailClick(QObject* Sender);  // DetailsPage.cpp
  void ClearRolics();
  void BuyClick(QObject* Sender);  // PurchasePage.cpp
  void ShowHelp();                 // HelpPage.cpp
  void HelpClick(QObject* Sender);
  void shHelpMouseDown(QObject* Sender);
  void shContactMouseDown(QObject* Sender);
  void Image5MouseDown(QObject* Sender);
  void btnRolicClick(QObject* Sender);  // DetailsPage.cpp
  void btnDetailsClick(QObject* Sender);
  void lbHelpBackClick(QObject* Sender);  // HelpPage.cpp

  // --- the controls built at run time, in parallel lists per group ---
  std::vector<TImage*> MenuButtons;
  std::vector<TLabel*> MenuLabels;
  std::vector<TShape*> MenuShapes;
  TIdList GenreIds, FirmIds;
  std::vector<TImage*> GameBases, GamePictures, GameBuyButtons, GameDetailButtons;
  std::vector<TLabel*> GameTitles;
  std::vector<TMemo*> GameDescripts;
  TIdList GameIds;
  std::vector<TLabel*> TelLabels;
  TIdList TelIds;
  std::vector<TLabel*> HelpLabels;
  TIdList HelpIds;
  std::vector<TImage*> RolicImages;
  // The groups, each cleared as one (ClearLeftButtons, ClearGames, ClearTels, ClearRolics).
  TControlGroup LeftMenu{MenuButtons, MenuLabels, MenuShapes, GenreIds, FirmIds};
  TControlGroup GameCards{GameBases,   GamePictures, GameBuyButtons, GameDetailButtons,
                          GameTitles,  GameDescripts, GameIds};
  TControlGroup Models{TelLabels, TelIds};
  TControlGroup HelpTopics{HelpLabels, HelpIds};
  TControlGroup Screenshots{RolicImages};

  // The page on show; see ShowPage.
  TPage ShownPage() const { return page_; }
  void ShowPage(TPage page);

  // --- the frame (MainFrame.cpp) ---
  TPanel* Panel1;
  TImage *Image1, *imLeft, *imRight, *Image5, *Image7;
  TLabel *lbGenre, *lbTel, *lbHelp, *lbContact, *lbGames, *lbMainTitle, *Label2, *Label1;
  TShape *shGanre, *shTel, *shHelp, *shContact, *shGames;
  TScrollBox *sbHelpList, *sbGames, *sbHelp, *sbMenu, *pGame, *sbContact;
  // Inside sbMenu.
  TImage* Image2;
  TLabel *lbTelMenu, *lbTelChoose, *lbGamesForPhone;
  TPanel* pModels;
  // The purchase button of the game page, which a model click hands to BuyClick while a
  // purchase waits for a phone; the game page fills it in.
  TImage* imBuyGame;

  // --- the game, purchase, help and contacts pages (PageControls.cpp) ---
  TLabel *lbGameTitle, *lbGameFirm;
  TRichEdit *dbDescript, *mDescript, *mSummaText;
  TImage *imResiveGame, *btnRolic, *btnDetails;
  TLabel *lbHelpTitle, *lbHelpBack;
  TRichEdit *mHelpText, *mContact;
  TImage* btnBack;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The main window: closing it ends the program, whatever other window is open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildFrame();
  void BuildPages();
  // The game's clip button and clip window, the same on the game and purchase pages.
  void ShowRolicButton(std::int32_t id);
  void ShowScreenshots(std::int32_t id, int count);
  // Builds card i of game g; see GameList.cpp.
  void ShowGameCard(int i, std::int32_t g);

  bool shown_ = false;
  TPage page_ = TPage::Games;
};

// Where in `list` the sender is; -1 when it is not there.
template <typename Control>
int IndexOfSender(const std::vector<Control*>& list, const QObject* sender) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == sender) return static_cast<int>(i);
  return -1;
}

extern TfrmMain* frmMain;
