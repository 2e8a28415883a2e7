// The purchase page's instructions, joined from fixed parts and the catalogue's values, with the
// ranges the page shows in bold. Texts are Windows-1251, one byte per character, so positions
// and lengths count characters.
#pragma once

#include <string>
#include <vector>

struct TBoldRange {
  int Start;  // counted from 0
  int Length;
  bool operator==(const TBoldRange&) const = default;
};

struct TPurchaseText {
  std::string Text;
  std::vector<TBoldRange> Bold;
};

// The values the instructions are made of, as the tables hold them.
struct TPurchaseValues {
  std::string GameTitle, GameCode;
  std::string GamePhone, GameCost;  // the game's own SMS number and cost, may be blank
  std::string PhoneMaker, PhoneModel;
  std::string ConfigTel, ConfigSumma, ConfigDomain;
};

// Asks the visitor to choose a phone first.
TPurchaseText ChooseText();
// The SMS order: the game's code to the game's number (else the configuration's) at the game's
// cost (else the configuration's).
TPurchaseText OrderText(const TPurchaseValues& v);
// The free download from the WAP portal.
TPurchaseText FreeText(const TPurchaseValues& v);
// The phone does not run the game.
TPurchaseText RefusalText(const TPurchaseValues& v);

// `own` unless it is empty once leading and trailing blanks are removed; then `fallback`. The
// chosen value is used as it stands.
const std::string& OwnOrDefault(const std::string& own, const std::string& fallback);
