// A blob field of the current record read from the table in pieces of fixed size: memo text
// (translated from the table's code page by the engine, then to UTF-8) or binary contents as
// base64.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

class TPdxHandle;

class TBlobPieces final : public TTextPieces {
 public:
  enum class TForm { Text, Base64 };

  explicit TBlobPieces(TPdxHandle* cursor);

  // Selects the blob that Deliver reads next.
  void Select(const std::uint8_t* record, int fieldNumber, TForm form);

  TEngineCode Deliver(TPieceSink& sink) override;
  bool IsPlain() const override { return form_ == TForm::Base64; }

 private:
  static constexpr std::uint32_t kPieceSize = 3 * 16384;  // whole base64 groups

  TPdxHandle* cursor_;
  const std::uint8_t* record_ = nullptr;
  int fieldNumber_ = 0;
  TForm form_ = TForm::Text;
  std::vector<std::uint8_t> buffer_;
  std::string text_;
};
