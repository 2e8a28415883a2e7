#include "tests/gui/PageTestSupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <fstream>

#include "app/RichEdit.h"

namespace kiosktest {

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void WriteRtf(const std::filesystem::path& path, const std::string& text) {
  WriteTextFile(path,
                "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}");
}

QString PlainText(const TRichEdit* box) {
  QString text = box->toPlainText();
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

std::vector<TBoldRange> BoldRuns(const QTextDocument* doc) {
  std::vector<TBoldRange> runs;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
      const int start = fragment.position(), length = fragment.length();
      if (bold && !runs.empty() && runs.back().Start + runs.back().Length == start)
        runs.back().Length += length;
      else if (bold)
        runs.push_back({start, length});
    }
  }
  return runs;
}

}  // namespace kiosktest
