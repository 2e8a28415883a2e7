#include "tools/pdxtool/BlobPieces.h"

#include <algorithm>
#include <string_view>

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "tools/pdxtool/Base64.h"
#include "tools/pdxtool/ValueText.h"

TBlobPieces::TBlobPieces(TPdxHandle* cursor, TTableText& text)
    : cursor_(cursor), tableText_(text), buffer_(kPieceSize) {}

void TBlobPieces::SelectText(const std::uint8_t* record, int fieldNumber) {
  record_ = record;
  fieldNumber_ = fieldNumber;
  skip_ = 0;
  isText_ = true;
}

void TBlobPieces::SelectBinary(const std::uint8_t* record, int fieldNumber, TBinaryForm form,
                               std::uint32_t skip) {
  record_ = record;
  fieldNumber_ = fieldNumber;
  skip_ = skip;
  isText_ = false;
  form_ = form;
}

TEngineCode TBlobPieces::Deliver(TPieceSink& sink) {
  TBase64Encoder base64;
  std::uint32_t size = 0;
  if (TEngineCode rc = PdxGetBlobSize(cursor_, record_, fieldNumber_, size)) return rc;
  for (std::uint32_t offset = skip_; offset < size;) {
    std::uint32_t got = 0;
    const std::uint32_t want = std::min(kPieceSize, size - offset);
    if (TEngineCode rc =
            PdxGetBlob(cursor_, record_, fieldNumber_, offset, want, buffer_.data(), got)) {
      return rc;
    }
    // A blob file that ends before the blob does must not stall the walk.
    if (got == 0 || got > want) return ecCannotReadFile;
    offset += got;
    const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data()), got);
    text_.clear();
    if (isText_) {
      tableText_.Read(bytes, text_, /*last=*/offset == size);
    } else if (form_ == TBinaryForm::Base64) {
      base64.Update(buffer_.data(), got, text_);
    } else if (form_ == TBinaryForm::Hex) {
      text_ = HexText(buffer_.data(), got);
    } else {
      sink.Put(bytes);
      continue;
    }
    sink.Put(text_);
  }
  if (!isText_ && form_ == TBinaryForm::Base64) {
    text_.clear();
    base64.Finish(text_);
    sink.Put(text_);
  }
  return ecOk;
}
