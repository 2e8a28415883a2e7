// Which games a genre click shows: the genre's games in glink.db order, only those linked to the
// chosen phone when one is chosen, largest Range first, at most ten. The screens draw the cards
// from what these functions return; the functions move the tables' current records as stated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Tdm;

// The game list shows at most this many cards.
constexpr std::size_t kMaxGameCards = 10;

// The ids of the games to show for `genreId`, in card order. Walks tGLink from its first record
// and finds each linked game in tGame; with `phoneChosen` a game counts only when tLink holds a
// link to it, so tLink must then be filtered to the chosen phone (tTelGame's scroll handler does
// that when the model click puts tTelGame on it). A link to a game that game.DB lacks is passed
// over. Leaves tGLink filtered to the genre and past its end, and tGame on the last game
// examined.
std::vector<std::int32_t> GenreGames(Tdm& dm, std::int32_t genreId, bool phoneChosen);

// What a card shows of a game, read from tGame, which this moves to the game.
struct TGameCard {
  std::int32_t Id;
  std::string Title;
  std::string ShortDescript;
  bool Free;
};
TGameCard GameCard(Tdm& dm, std::int32_t gameId);

// The chosen phone as the screens name it: the maker from tFirmAll's current record and the model
// from tTelGame's, where the model click leaves them.
struct TPhoneName {
  std::string Maker;
  std::string Model;
};
TPhoneName ChosenPhone(Tdm& dm);
