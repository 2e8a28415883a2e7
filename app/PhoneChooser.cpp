// The phone chooser: the open maker's models in three columns under its menu item, sorted by
// their shown names in the user's collation without regard to case.
#include <algorithm>

#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "catalogue/dmUnit.h"
#include "engine/DsLocale.h"

namespace {

constexpr int kColumnLefts[] = {10, 70, 122};

// Titles of ten characters or more show their first eight and "..".
std::string ShownName(const std::string& title) {
  return title.size() < 10 ? title : title.substr(0, 8) + "..";
}

}  // namespace

void TfrmMain::ClearTels() {
  for (TLabel* label : TelLabels) DestroyControl(label);
  TelLabels.clear();
  TelIds.clear();
}

void TfrmMain::HideTels() {
  for (TLabel* label : TelLabels) label->hide();
}

void TfrmMain::ShowTels() {
  ClearTels();
  TDsPdxTable& tel = dm->tTel;
  tel.First();
  int height = 2;
  // The scroll links come back even when a read of the phone table fails half way.
  struct TLinksOff {
    bool& Links;
    explicit TLinksOff(bool& links) : Links(links) { Links = false; }
    ~TLinksOff() { Links = true; }
  } linksOff(LinksEnabled);
  TelSortList.clear();
  for (; !tel.Eof(); tel.Next())
    TelSortList.push_back(ShownName(dm->tTelTitle.AsString()) + "|" +
                          std::to_string(dm->tTelId.AsInteger()));
  std::stable_sort(
      TelSortList.begin(), TelSortList.end(),
      [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  for (std::size_t k = 0; k < TelSortList.size(); ++k) {
    // The id follows the last "|": a title may hold the character itself.
    const std::string& entry = TelSortList[k];
    const std::size_t bar = entry.rfind('|');
    auto* label = new TLabel(pModels);
    label->hide();
    const int column = static_cast<int>(k % 3), row = static_cast<int>(k / 3);
    if (column == 0) height += 18;
    label->SetLabelFont(SerifFont(9));
    label->SetFontColor(clBlack);
    label->SetCaption(Ui(entry.substr(0, bar)));
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &TLabel::Click, this, [this](TLabel* s) { ModelClick(s); });
    PlaceAndShow(label, kColumnLefts[column], 18 * row + 6);
    TelLabels.push_back(label);
    TelIds.push_back(entry.substr(bar + 1));
  }
  pModels->resize(pModels->width(), height + 25);
  pModels->show();
}
