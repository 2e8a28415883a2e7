#include "tools/pdxtool/Utf8Input.h"

TUtf8Input::TUtf8Input(std::istream& source, std::unique_ptr<TTextCodec> codec)
    : source_(source), codec_(std::move(codec)), raw_(kChunk, '\0') {}

TUtf8Input::int_type TUtf8Input::underflow() {
  while (gptr() == egptr()) {
    if (ended_) return traits_type::eof();
    source_.read(raw_.data(), static_cast<std::streamsize>(raw_.size()));
    const auto got = static_cast<std::size_t>(source_.gcount());
    ended_ = got < raw_.size();
    text_.clear();
    if (codec_) {
      codec_->Decode(std::string_view(raw_.data(), got), text_, loss_, /*last=*/ended_);
    } else {
      text_.assign(raw_.data(), got);
    }
    std::size_t skip = 0;
    if (!started_ && text_.rfind("\xEF\xBB\xBF", 0) == 0) skip = 3;
    started_ = started_ || !text_.empty();
    setg(text_.data(), text_.data() + skip, text_.data() + text_.size());
  }
  return traits_type::to_int_type(*gptr());
}
