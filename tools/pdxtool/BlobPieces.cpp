#include "tools/pdxtool/BlobPieces.h"

#include <algorithm>
#include <string_view>

#include "engine/DsConsts.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"
#include "tools/pdxtool/Base64.h"

TBlobPieces::TBlobPieces(TPdxHandle* cursor) : cursor_(cursor), buffer_(kPieceSize) {}

void TBlobPieces::Select(const std::uint8_t* record, int fieldNumber, TForm form) {
  record_ = record;
  fieldNumber_ = fieldNumber;
  form_ = form;
}

TEngineCode TBlobPieces::Deliver(TPieceSink& sink) {
  TBase64Encoder base64;
  std::uint32_t size = 0;
  if (TEngineCode rc = PdxGetBlobSize(cursor_, record_, fieldNumber_, size)) return rc;
  for (std::uint32_t offset = 0; offset < size;) {
    std::uint32_t got = 0;
    const std::uint32_t want = std::min(kPieceSize, size - offset);
    if (TEngineCode rc =
            PdxGetBlob(cursor_, record_, fieldNumber_, offset, want, buffer_.data(), got)) {
      return rc;
    }
    // A blob file that ends before the blob does must not stall the walk.
    if (got == 0 || got > want) return ecCannotReadFile;
    offset += got;
    text_.clear();
    if (form_ == TForm::Text) {
      text_ = Win1251ToUtf8(std::string_view(reinterpret_cast<const char*>(buffer_.data()), got));
    } else {
      base64.Update(buffer_.data(), got, text_);
    }
    sink.Put(text_);
  }
  if (form_ == TForm::Base64) {
    text_.clear();
    base64.Finish(text_);
    sink.Put(text_);
  }
  return ecOk;
}
