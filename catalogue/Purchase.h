// What the purchase page says about a game: ask for a phone when none is chosen, else refuse
// when link.db does not link the game to the phone, else the free download or the SMS order.
#pragma once

#include <cstdint>

#include "catalogue/PurchaseText.h"

class Tdm;

enum class TPurchaseKind { ChoosePhone, Refusal, Free, Order };

struct TPurchase {
  TPurchaseKind Kind;
  TPurchaseText Text;
};

// The decision for game `gameId` on phone `telId` of maker `firmId`; `telId` -1: no phone is
// chosen. The game's values come from tGameAll, moved to the game when it is elsewhere; with a
// phone, tLinkAll, tFirmAll and tTelAll are moved to the link, the maker and the model.
TPurchase DecidePurchase(Tdm& dm, std::int32_t gameId, std::int32_t firmId, std::int32_t telId);
