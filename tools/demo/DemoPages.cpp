#include "tools/demo/DemoPages.h"

#include <algorithm>
#include <string_view>

#include "tools/demo/Rtf.h"

namespace {

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// The genre a game is listed under first in glink.db.
std::string GenreOf(const TDemoCatalogue& cat, int id) {
  for (const TDemoPair& link : cat.GenreLinks)
    if (link.Second == id) return cat.Genres[link.First - 1].Title;
  return {};
}

void ListItem(TRtfDocument& doc, std::string_view text) {
  doc.Paragraph("\\fi-280\\li560\\sa40\\tx560", "\\fs22", std::string("•\t").append(text));
}

// Paragraphs of the text, split at line feeds.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    f(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string DescriptionRtf(const TDemoCatalogue& cat, int id) {
  const TDemoGame& g = cat.Games[id - 1];
  const std::string& maker = cat.GameFirms[g.GameFirm - 1].Title;
  TRtfDocument doc(g.UnicodeRtf ? TRtfEncoding::Unicode : TRtfEncoding::Ansi, g.Title);
  doc.Paragraph("\\sa60", "\\b\\fs32\\cf4", g.Title);
  doc.Paragraph("\\sa160", "\\i\\fs20\\cf2", GenreOf(cat, id) + " · " + maker);
  ForEachLine(g.LongDescript, [&](std::string_view line) {
    doc.Paragraph("\\fi360\\sa120\\sl276\\slmult1", "\\f1\\fs24", line);
  });
  if (!g.Features.empty()) {
    doc.Paragraph("\\sb120\\sa60", "\\b\\fs24\\cf5", "Особенности игры");
    for (const std::string& feature : g.Features) ListItem(doc, feature);
  }
  doc.Raw("\\pard\\sb200\\sa60{\\fs22 ");
  if (g.Free) {
    doc.Raw("{\\b\\cf3 ")
        .Text("Бесплатная игра:")
        .Raw("} ")
        .Text("скачайте её с WAP-портала, SMS не нужно.");
  } else if (!IsBlank(g.Cost)) {
    doc.Text("Специальная цена: ").Raw("{\\strike ").Text(cat.Config.Summa).Raw("} {\\b\\cf2 ");
    doc.Text(g.Cost).Raw("}");
  } else {
    doc.Text("Код для заказа по SMS: ").Raw("{\\b ").Text(g.Code).Raw("}");
  }
  doc.Raw("}\\par\r\n");
  doc.Raw("\\pard\\sa60{\\fs20{\\ul ")
      .Text("Совет:")
      .Raw("} ")
      .Text("перед покупкой посмотрите демо-ролик и скриншоты.")
      .Raw("}\\par\r\n");
  doc.Paragraph("\\qr\\sb120", "\\i\\fs16\\cf1", "© " + maker);
  return doc.Finish();
}

std::string HelpRtf(const TDemoHelpTopic& topic) {
  TRtfDocument doc(TRtfEncoding::Ansi, topic.Title);
  for (const std::string& paragraph : topic.Paragraphs) {
    if (paragraph.starts_with("* "))
      ListItem(doc, std::string_view(paragraph).substr(2));
    else
      doc.Paragraph("\\sa120", "\\fs22", paragraph);
  }
  doc.Paragraph("\\qc\\sb240", "\\i\\fs20\\cf2", "Приятной игры!");
  return doc.Finish();
}

std::string ContactRtf() {
  TRtfDocument doc(TRtfEncoding::Unicode, "Контакты");
  doc.Paragraph("\\qc\\sa120", "\\b\\fs36\\cf4", "Glimvex");
  doc.Paragraph("\\qc\\sa240", "\\i\\fs22\\cf2", "игры, мелодии и картинки для вашего телефона");
  // The stop (5.5 cm) clears the longest label in bold, so the values stand in one column.
  doc.Raw("\\pard\\li300\\sa120\\tx3120{\\fs22 ");
  const std::pair<const char*, const char*> lines[] = {
      {"Адрес:", "пр. Вымышленный, д. 7, офис 12"},
      {"Служба поддержки:", "8 (000) 123-45-67"},
      {"Электронная почта:", "help@glimvex.example"},
      {"Часы работы:", "с 9:00 до 21:00 без выходных"},
  };
  for (const auto& [label, value] : lines)
    doc.Raw("{\\b ").Text(label).Raw("}\\tab ").Text(value).Raw("\\line\r\n");
  doc.Raw("}\\par\r\n");
  doc.Paragraph("\\li300\\sb240\\sa120", "\\fs22",
                "Если игра не пришла на телефон в течение десяти минут, позвоните нам: мы "
                "проверим заказ и отправим игру ещё раз.");
  doc.Paragraph("\\li300", "\\fs20\\cf1",
                "Нажмите на логотип Glimvex внизу слева, чтобы узнать о нас больше.");
  return doc.Finish();
}
