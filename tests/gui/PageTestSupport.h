// Helpers of the page tests: content files written into the test's catalogue folder and what a
// rich text box shows.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/PurchaseText.h"

class QTextDocument;
class TRichEdit;

namespace kiosktest {

// Writes `text` as the file's bytes, making its folder.
void WriteTextFile(const std::filesystem::path& path, const std::string& text);
// A rich text file whose only paragraph is the given ASCII text.
void WriteRtf(const std::filesystem::path& path, const std::string& text);

// The box's text without the final paragraph break.
QString PlainText(const TRichEdit* box);
// The runs of bold characters in the document, in order.
std::vector<TBoldRange> BoldRuns(const QTextDocument* doc);

}  // namespace kiosktest
