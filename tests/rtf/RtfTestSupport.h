// Helpers for the rich text reader's tests: a Qt application for fonts, and loading a fixture
// into a document whose text and formats the tests read back.
#pragma once

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextTable>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtftest {

// Loads `rtf` (its bytes exactly as written) into a fresh document.
std::unique_ptr<QTextDocument> Load(std::string_view rtf);

// Reads `rtf` into a fresh document past the reader's file size bound, for the bounds the
// reading itself keeps.
std::unique_ptr<QTextDocument> Build(std::string_view rtf);

// The document's characters in UTF-8, blocks joined by '\n'.
std::string Text(const QTextDocument& doc);

// The character format of the character at `pos`.
QTextCharFormat CharAt(const QTextDocument& doc, int pos);

// The position of the first occurrence of `utf8` in the document's text, or -1.
int Find(const QTextDocument& doc, const char* utf8);

// The document's layout in UTF-8: each paragraph's text and a line end, and each table as
// "[a|b/c|d]" and a line end: rows split by '/', cells by '|', paragraphs within a cell by '\n'.
std::string Outline(const QTextDocument& doc);

// The tables directly in the document, in order.
std::vector<QTextTable*> Tables(const QTextDocument& doc);

// The block format of block number `n`.
QTextBlockFormat BlockAt(const QTextDocument& doc, int n);

}  // namespace rtftest
