#include "catalogue/PurchaseText.h"

#include <string_view>

#include "engine/Win1251.h"

namespace {

// The fixed parts, converted once from the source's UTF-8.
struct TParts {
  std::string Order1 = W("Чтобы заказать игру  ");
  std::string Order2 = W("  для телефона ");
  std::string Order3 = W(" ");
  std::string Order4 = W(", отправьте SMS с кодом ");
  std::string Order5 = W(" на номер ");
  std::string Order6 = W(". Стоимость: ");
  std::string Order7 = W(" (без НДС).");
  std::string Free1 = W("Зайдите с вашего телефона на WAP-портал ");
  std::string Free2 = W(" и скачайте игру \"");
  std::string Free3 = W("\" для телефона ");
  std::string Free4 = W(" из раздела \"Бесплатно\".");
  std::string Refusal1 = W("К сожалению, телефон ");
  std::string Refusal2 = W(" не поддерживает игру \"");
  std::string Refusal3 = W("\"");
  std::string Choose =
      W("Убедитесь, что ваш телефон поддерживает игру. Выберите телефон из списка слева.");

  static std::string W(std::string_view utf8) { return Utf8ToWin1251(utf8); }
};

const TParts& Parts() {
  static const TParts parts;
  return parts;
}

int Len(const std::string& s) {
  return static_cast<int>(s.size());
}

// Appends `piece` and answers where it starts.
int Append(std::string& text, const std::string& piece) {
  const int start = Len(text);
  text += piece;
  return start;
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

const std::string& OwnOrDefault(const std::string& own, const std::string& fallback) {
  for (char c : own)
    if (!IsBlank(c)) return own;
  return fallback;
}

TPurchaseText ChooseText() {
  return {Parts().Choose, {}};
}

TPurchaseText OrderText(const TPurchaseValues& v) {
  const TParts& p = Parts();
  const std::string& number = OwnOrDefault(v.GamePhone, v.ConfigTel);
  const std::string& cost = OwnOrDefault(v.GameCost, v.ConfigSumma);
  std::string s = p.Order1;
  const int title = Append(s, v.GameTitle);
  Append(s, p.Order2);
  const int phone = Append(s, v.PhoneMaker);
  Append(s, p.Order3);
  Append(s, v.PhoneModel);
  Append(s, p.Order4);
  const int code = Append(s, v.GameCode);
  Append(s, p.Order5);
  const int numberAt = Append(s, number);
  Append(s, p.Order6);
  const int costAt = Append(s, cost);
  Append(s, p.Order7);
  // The title's range takes in the blank on either side of it.
  return {std::move(s),
          {{title - 1, Len(v.GameTitle) + 2},
           {phone, Len(v.PhoneMaker) + Len(p.Order3) + Len(v.PhoneModel)},
           {code, Len(v.GameCode)},
           {numberAt, Len(number)},
           {costAt, Len(cost)}}};
}

TPurchaseText FreeText(const TPurchaseValues& v) {
  const TParts& p = Parts();
  std::string s = p.Free1;
  const int domain = Append(s, v.ConfigDomain);
  Append(s, p.Free2);
  const int title = Append(s, v.GameTitle);
  Append(s, p.Free3);
  const int phone = Append(s, v.PhoneMaker);
  Append(s, v.PhoneModel);
  Append(s, p.Free4);
  // The title's range takes in the quotes around it.
  return {std::move(s),
          {{domain, Len(v.ConfigDomain)},
           {title - 1, Len(v.GameTitle) + 2},
           {phone, Len(v.PhoneMaker) + Len(v.PhoneModel)}}};
}

TPurchaseText RefusalText(const TPurchaseValues& v) {
  const TParts& p = Parts();
  std::string s = p.Refusal1;
  const int phone = Append(s, v.PhoneMaker);
  Append(s, v.PhoneModel);
  Append(s, p.Refusal2);
  const int title = Append(s, v.GameTitle);
  Append(s, p.Refusal3);
  // The title's range takes in the blank and the opening quote before it; the closing quote
  // stays regular.
  return {std::move(s),
          {{phone, Len(v.PhoneMaker) + Len(v.PhoneModel)}, {title - 2, Len(v.GameTitle) + 2}}};
}
