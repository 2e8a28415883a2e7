#include "catalogue/GenreGames.h"

#include <algorithm>

#include "catalogue/dmUnit.h"

namespace {

struct TCandidate {
  std::int32_t Id;
  std::int32_t Range;
};

}  // namespace

std::vector<std::int32_t> GenreGames(Tdm& dm, std::int32_t genreId, bool phoneChosen) {
  std::vector<TCandidate> candidates;
  TDsPdxTable& links = dm.tGLink;
  // Filtered to the genre, the walk reads only the genre's links (the cursor's index leads it
  // from one to the next); the test below stays, so a link counts exactly as before.
  Refilter(links, "genre=" + std::to_string(genreId));
  for (links.First(); !links.Eof(); links.Next()) {
    if (dm.tGLinkGenre.AsInteger() != genreId) continue;
    if (!dm.tGame.Locate("id", dm.tGLinkGame.AsInteger(), 0)) continue;
    if (phoneChosen && !dm.tLink.Locate("game", dm.tGameId.AsInteger(), 0)) continue;
    candidates.push_back({dm.tGameId.AsInteger(), dm.tGameRange.AsInteger()});
  }
  // Largest range first; equal ranges keep the order of glink.db.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TCandidate& a, const TCandidate& b) { return a.Range > b.Range; });
  std::vector<std::int32_t> ids;
  const std::size_t count = std::min(candidates.size(), kMaxGameCards);
  for (std::size_t i = 0; i < count; ++i) ids.push_back(candidates[i].Id);
  return ids;
}

TGameCard GameCard(Tdm& dm, std::int32_t gameId) {
  dm.tGame.Locate("id", gameId, 0);
  return {dm.tGameId.AsInteger(), dm.tGameTitle.AsString(), dm.tGameShortDescript.AsString(),
          dm.tGameFree.AsBoolean()};
}

TPhoneName ChosenPhone(Tdm& dm) {
  return {dm.tFirmAllTitle.AsString(), dm.tTelGameTitle.AsString()};
}
