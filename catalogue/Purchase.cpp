#include "catalogue/Purchase.h"

#include "catalogue/dmUnit.h"

TPurchase DecidePurchase(Tdm& dm, std::int32_t gameId, std::int32_t firmId, std::int32_t telId) {
  if (telId == -1) return {TPurchaseKind::ChoosePhone, ChooseText()};
  if (dm.tGameAllId.AsInteger() != gameId) dm.tGameAll.Locate("id", gameId, 0);
  const bool runs = dm.tLinkAll.Locate("game;tel", Variant::FromArray({gameId, telId}), 0);
  dm.tFirmAll.Locate("id", firmId, 0);
  dm.tTelAll.Locate("id", telId, 0);
  const TPurchaseValues values{
      dm.tGameAllTitle.AsString(), dm.tGameAllCode.AsString(),  dm.tGameAllPhone.AsString(),
      dm.tGameAllCost.AsString(),  dm.tFirmAllTitle.AsString(), dm.tTelAllTitle.AsString(),
      dm.tConfigTel.AsString(),    dm.tConfigSumma.AsString(),  dm.tConfigDomain.AsString()};
  if (!runs) return {TPurchaseKind::Refusal, RefusalText(values)};
  if (dm.tGameAllFree.AsBoolean()) return {TPurchaseKind::Free, FreeText(values)};
  return {TPurchaseKind::Order, OrderText(values)};
}
