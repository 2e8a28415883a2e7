// Text between UTF-8 and a table: field names of a new table through the engine's Windows-1251
// (TableDefinition), and values straight between UTF-8 and the table's own character set
// (TTableText), counting every character that has no place on the other side.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "paradox/DsCP.h"
#include "tools/pdxtool/TextCodec.h"

// Converts `utf8` to Windows-1251 into `text`. Answers none, or why the text cannot be stored
// in a table of `codePage`: a character that Windows-1251 or the code page lacks.
std::optional<std::string> ToTableText(std::string_view utf8, CP_TYPE codePage, std::string& text);
// A text stored in the table's code page (a field name in its header), as UTF-8.
std::string FromTableText(const std::string& stored, CP_TYPE codePage);

class TTableText {
 public:
  // With `strict`, a byte read that stands for no character is refused instead of counted.
  TTableText(std::unique_ptr<TTextCodec> codec, bool strict)
      : codec_(std::move(codec)), strict_(strict) {}

  const std::string& Charset() const { return codec_->Name(); }

  // The table's bytes as UTF-8; a text in pieces passes last = false for all but its last.
  void Read(std::string_view bytes, std::string& utf8, bool last = true) {
    codec_->Decode(bytes, utf8, read_, last);
  }
  std::string Read(std::string_view bytes) {
    std::string utf8;
    Read(bytes, utf8);
    return utf8;
  }
  // UTF-8 as the table's bytes. Answers none, or why the text is refused: a character the set
  // lacks is never stored as a substitute.
  std::optional<std::string> Write(std::string_view utf8, std::string& bytes);
  // The same without counting anything: false when a character has no place (a name looked up,
  // a filter text).
  bool WriteExactly(std::string_view utf8, std::string& bytes);

  // A converter of the same set and strictness with counts of its own, for another thread.
  std::unique_ptr<TTableText> Another() const;
  // What this converter's reads counted since the last call, which it then forgets.
  TTextLoss TakeReadLoss() { return std::exchange(read_, {}); }
  // Counts what another converter read (see Another) as if read here, after what was.
  void CountRead(const TTextLoss& loss);

  // Strict and some byte read had no character: the message to fail with.
  std::optional<std::string> ReadRefusal() const;
  // What to say on standard error after the command: the bytes read as U+FFFD, with their
  // count; empty when there were none.
  std::string Warning() const;

 private:
  std::unique_ptr<TTextCodec> codec_;
  bool strict_;
  TTextLoss read_;
};
