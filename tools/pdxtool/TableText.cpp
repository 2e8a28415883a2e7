#include "tools/pdxtool/TableText.h"

#include "engine/Win1251.h"

std::optional<std::string> ToTableText(std::string_view utf8, CP_TYPE codePage, std::string& text) {
  bool lossy = false;
  text = Utf8ToWin1251(utf8, &lossy);
  if (lossy) return "holds a character that Windows-1251 lacks";
  const std::uint8_t* toFile = ToFileTable(codePage);
  const std::uint8_t* fromFile = FromFileTable(codePage);
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (fromFile[toFile[b]] != b) {
      return "holds '" + Win1251ToUtf8(std::string_view(&c, 1)) + "', which the code page " +
             std::string(CodePageName(codePage)) + " cannot store";
    }
  }
  return std::nullopt;
}

std::string FromTableText(const std::string& stored, CP_TYPE codePage) {
  std::string text = stored;
  const std::uint8_t* table = FromFileTable(codePage);
  for (char& c : text) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  return Win1251ToUtf8(text);
}

std::optional<std::string> TTableText::Write(std::string_view utf8, std::string& bytes) {
  TTextLoss loss;
  bytes.clear();
  codec_->Encode(utf8, bytes, loss);
  if (loss.Count == 0) return std::nullopt;
  return "holds '" + loss.First + "', which the character set " + Charset() + " lacks";
}

bool TTableText::WriteExactly(std::string_view utf8, std::string& bytes) {
  TTextLoss loss;
  bytes.clear();
  codec_->Encode(utf8, bytes, loss);
  return loss.Count == 0;
}

std::unique_ptr<TTableText> TTableText::Another() const {
  std::string error;
  auto codec = TTextCodec::Open(Charset(), error);  // opened once already under this name
  return codec ? std::make_unique<TTableText>(std::move(codec), strict_) : nullptr;
}

void TTableText::CountRead(const TTextLoss& loss) {
  if (read_.Count == 0) read_.First = loss.First;
  read_.Count += loss.Count;
}

std::optional<std::string> TTableText::ReadRefusal() const {
  if (!strict_ || read_.Count == 0) return std::nullopt;
  return "the text holds " + read_.First + ", which stands for no character in " + Charset();
}

std::string TTableText::Warning() const {
  if (read_.Count == 0) return {};
  return std::to_string(read_.Count) + " byte(s) standing for no character in " + Charset() +
         " (the first: " + read_.First + ") written as U+FFFD";
}
