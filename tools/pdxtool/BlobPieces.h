// A blob field of the current record read from the table in pieces of fixed size: memo text
// (the table's bytes, converted to UTF-8 by `text`) or binary contents in one of the writers'
// binary forms. The cursor must pass the bytes untranslated (TUntranslatedText) while Deliver
// runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"
#include "tools/pdxtool/TableText.h"

class TPdxHandle;

class TBlobPieces final : public TTextPieces {
 public:
  TBlobPieces(TPdxHandle* cursor, TTableText& text);

  // Selects the blob that Deliver reads next: a memo's text, or a binary blob in `form` from
  // byte `skip` on.
  void SelectText(const std::uint8_t* record, int fieldNumber);
  void SelectBinary(const std::uint8_t* record, int fieldNumber, TBinaryForm form,
                    std::uint32_t skip = 0);

  TEngineCode Deliver(TPieceSink& sink) override;
  bool IsPlain() const override { return !isText_ && form_ != TBinaryForm::Raw; }

 private:
  static constexpr std::uint32_t kPieceSize = 3 * 16384;  // whole base64 groups

  TPdxHandle* cursor_;
  TTableText& tableText_;
  const std::uint8_t* record_ = nullptr;
  int fieldNumber_ = 0;
  std::uint32_t skip_ = 0;
  bool isText_ = true;
  TBinaryForm form_ = TBinaryForm::Base64;
  std::vector<std::uint8_t> buffer_;
  std::string text_;
};
