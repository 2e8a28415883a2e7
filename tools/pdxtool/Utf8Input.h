// Standard input as UTF-8 for import: a UTF-8 byte order mark at its start skipped, and with an
// input encoding named, the bytes converted from it as they are read.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "tools/pdxtool/TextCodec.h"

class TUtf8Input final : public std::streambuf {
 public:
  // Without a codec the input is UTF-8 already.
  TUtf8Input(std::istream& source, std::unique_ptr<TTextCodec> codec);

  // Bytes of the input that stand for no character in its encoding (read as U+FFFD).
  const TTextLoss& Loss() const { return loss_; }
  const TTextCodec* Codec() const { return codec_.get(); }

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  std::istream& source_;
  std::unique_ptr<TTextCodec> codec_;
  TTextLoss loss_;
  std::string raw_, text_;
  bool started_ = false, ended_ = false;
};
