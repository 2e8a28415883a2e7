// The interface between walking a table and writing its records in one output format. Values
// arrive in field order as UTF-8 texts of three kinds: null, a literal written as it is (a
// number or a boolean), and a string, which a long value (a memo, a blob in the writer's
// binary form) hands over in pieces.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DsTypes.h"
#include "tools/pdxtool/Output.h"

class TPieceSink {
 public:
  virtual void Put(std::string_view piece) = 0;

 protected:
  ~TPieceSink() = default;
};

// A string value too long to hold at once. Deliver may be called more than once; each call
// hands over the whole text again.
class TTextPieces {
 public:
  virtual TEngineCode Deliver(TPieceSink& sink) = 0;
  // True when the text cannot hold a comma, quote, CR or LF (base64, hex).
  virtual bool IsPlain() const = 0;

 protected:
  ~TTextPieces() = default;
};

// How a binary blob reaches a writer: base64 text, lowercase hex text, or its own bytes.
enum class TBinaryForm { Base64, Hex, Raw };

// A writer of one format.
class TRecordWriter {
 public:
  virtual ~TRecordWriter() = default;
  // Called once before the first record with the field names.
  virtual void BeginTable(const std::vector<std::string>& names) = 0;
  virtual void BeginRecord() = 0;
  virtual void Null() = 0;
  virtual void Literal(std::string_view text) = 0;
  virtual void String(std::string_view text) = 0;
  // A string of digits, letters and "-:." only, as a date's or time's text is, which a writer
  // may put without looking for what to escape.
  virtual void PlainString(std::string_view text) { String(text); }
  // A failure of the source is answered unchanged; the record is then left unfinished.
  virtual TEngineCode String(TTextPieces& text) = 0;
  virtual void EndRecord() = 0;
  // Called once after the last record of a walk that went to its end.
  virtual void EndTable() {}
  virtual TBinaryForm BinaryForm() const { return TBinaryForm::Base64; }
  // Where a text writer's text goes; none for a writer of another kind.
  virtual TOutput* Output() { return nullptr; }
};

// A writer of a text format, putting its text to `out`.
class TTextWriter : public TRecordWriter {
 public:
  explicit TTextWriter(TOutput& out) : out_(&out) {}
  TOutput* Output() override { return out_; }
  // A writer of the same format and settings, past BeginTable, that puts records to `out`, so
  // that records can be written on several threads and their texts joined in order; none when
  // a record's text depends on the records before it.
  virtual std::unique_ptr<TTextWriter> CopyFor(TOutput& out) const = 0;

 protected:
  template <typename Writer>
  static std::unique_ptr<TTextWriter> Copied(const Writer& writer, TOutput& out) {
    auto copy = std::make_unique<Writer>(writer);
    copy->out_ = &out;
    return copy;
  }

  TOutput* out_;
};
