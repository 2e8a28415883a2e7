#include "catalogue/MakerPhones.h"

#include <algorithm>

#include "catalogue/dmUnit.h"
#include "engine/DsLocale.h"

namespace {

std::string ShownName(const std::string& title) {
  return title.size() < 10 ? title : title.substr(0, 8) + "..";
}

}  // namespace

std::vector<TPhoneEntry> MakerPhones(Tdm& dm) {
  // Sorted as "name|id" texts, so that the id decides between equal names.
  std::vector<std::string> sortList;
  TDsPdxTable& tel = dm.tTel;
  for (tel.First(); !tel.Eof(); tel.Next())
    sortList.push_back(ShownName(dm.tTelTitle.AsString()) + "|" +
                       std::to_string(dm.tTelId.AsInteger()));
  std::stable_sort(
      sortList.begin(), sortList.end(),
      [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  std::vector<TPhoneEntry> phones;
  phones.reserve(sortList.size());
  for (const std::string& entry : sortList) {
    // The id follows the last "|": a title may hold the character itself.
    const std::size_t bar = entry.rfind('|');
    phones.push_back({entry.substr(0, bar), std::stoi(entry.substr(bar + 1))});
  }
  return phones;
}

bool MakerHasPhones(Tdm& dm, std::int32_t firmId) {
  TDsPdxTable& tel = dm.tTelAll;
  Refilter(tel, "firm=" + std::to_string(firmId));
  bool found = false;
  for (tel.First(); !tel.Eof() && !found; tel.Next()) found = dm.tTelAllFirm.AsInteger() == firmId;
  tel.SetFiltered(false);
  return found;
}
