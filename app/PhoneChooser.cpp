// The phone chooser: the open maker's models in three columns under its menu item, sorted by
// their shown names in the user's collation without regard to case.
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "catalogue/MakerPhones.h"
#include "catalogue/dmUnit.h"

namespace {

constexpr int kColumnLefts[] = {10, 70, 122};

}  // namespace

void TfrmMain::ClearTels() {
  Models.Clear();
}

void TfrmMain::HideTels() {
  for (TLabel* label : TelLabels) label->hide();
}

void TfrmMain::ShowTels() {
  ClearTels();
  int height = 2;
  // The walk of tTel runs with the data module's scroll links off; they come back even when a
  // read of the phone table fails half way.
  struct TLinksOff {
    bool& Links;
    explicit TLinksOff(bool& links) : Links(links) { Links = false; }
    ~TLinksOff() { Links = true; }
  } linksOff(LinksEnabled);
  const std::vector<TPhoneEntry> phones = MakerPhones(*dm);
  for (std::size_t k = 0; k < phones.size(); ++k) {
    auto* label = new TLabel(pModels);
    label->hide();
    const int column = static_cast<int>(k % 3), row = static_cast<int>(k / 3);
    if (column == 0) height += 18;
    label->SetLabelFont(SerifFont(9));
    label->SetFontColor(clBlack);
    label->SetCaption(Ui(phones[k].Name));
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &TLabel::Click, this, [this](TLabel* s) { ModelClick(s); });
    PlaceAndShow(label, kColumnLefts[column], 18 * row + 6);
    TelLabels.push_back(label);
    TelIds.push_back(std::to_string(phones[k].Id));
  }
  pModels->resize(pModels->width(), height + 25);
  pModels->show();
}
