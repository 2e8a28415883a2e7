// Text between UTF-8 and one character set, through an ICU converter (or, for the two sets no
// converter has, a byte table), counting what has no place on the other side instead of
// dropping it silently.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// What a conversion could not carry over: how many bytes or characters, and the first of them
// as text for a message.
struct TTextLoss {
  std::size_t Count = 0;
  std::string First;
};

class TTextCodec {
 public:
  // The codec of `charset` (any name or alias ICU knows, or a CharacterSets name), or none with
  // `error` saying why.
  static std::unique_ptr<TTextCodec> Open(std::string_view charset, std::string& error);
  virtual ~TTextCodec() = default;

  // The name the codec was opened with.
  const std::string& Name() const { return name_; }

  // Appends the UTF-8 of `bytes`; a byte that stands for no character becomes U+FFFD and is
  // counted in `loss`. A text handed over in pieces passes last = false for all but the last,
  // so that a character split between two pieces is decoded whole.
  virtual void Decode(std::string_view bytes, std::string& utf8, TTextLoss& loss,
                      bool last = true) = 0;
  // Appends the bytes of `utf8`; a character the set lacks becomes its substitute byte and is
  // counted in `loss`.
  virtual void Encode(std::string_view utf8, std::string& bytes, TTextLoss& loss) = 0;

 protected:
  explicit TTextCodec(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

// The canonical name of an ICU converter, comparable between aliases; empty for a name ICU
// does not know.
std::string CanonicalCharset(std::string_view name);
// Whether two character-set or code-page names are the same without regard to ASCII case.
bool SameCharsetName(std::string_view a, std::string_view b);
