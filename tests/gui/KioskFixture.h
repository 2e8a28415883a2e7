// Starts the kiosk on a catalogue made by the test, as the program does: the windows and the
// data module in start-up order, then the main window shown (which runs FormShow). Messages
// that reach the application's exception handler are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/KioskApplication.h"
#include "app/mainUnit.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace kiosktest {

class KioskTest : public ::testing::Test {
 public:
  void TearDown() override;

  // Writes the catalogue; the content files a test needs go into Path() before Show().
  void Make(const TDemoCatalogue& cat);
  // Creates the windows and the data module as the program does at start-up.
  void Create();
  // Shows the main window, which runs FormShow.
  static void Show();
  void Start(const TDemoCatalogue& cat) {
    Make(cat);
    Create();
    Show();
  }
  std::filesystem::path Path(const std::string& relative) const { return folder_->Path(relative); }
  std::string Folder() const { return folder_->Folder(); }
  // A picture of that size in the format of the file's extension (GIF through giflib).
  void WritePicture(const std::string& relative, int size) const;

  static std::vector<int> CardIds();
  static std::vector<QPoint> CardOrigins();
  static QStringList MenuCaptions();
  static QStringList ModelCaptions();
  // The menu item whose caption is `caption`, or -1.
  static int MenuIndex(const QString& caption);
  // Opens the maker's models in the phones tab and chooses the model.
  static void ChoosePhone(const QString& maker, const QString& model);

  std::vector<std::string> errors_;

 private:
  std::unique_ptr<TCatalogueFolder> folder_;
  bool started_ = false;
  TKioskApplication::TShowException previousShow_;
};

}  // namespace kiosktest
