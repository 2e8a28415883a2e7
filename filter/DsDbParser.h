// TDsDbParser: the filter expression language. It turns a text into a flat token list once,
// resolving field names through its cursor's header, and evaluates the list against the record
// image the cursor read last.
//
// (Interface the cursor relies on; the filter language fills it in.)
#pragma once

#include <cstdint>
#include <string>

class TDsCustomHandle;

// What one evaluation gave, as far as the cursor cares.
enum class TDsFilterResult : std::uint8_t { Invalid, True, Other };

class TDsDbParser {
 public:
  explicit TDsDbParser(TDsCustomHandle* cursor);
  ~TDsDbParser();

  // A new tokenisation is due only when the text differs from the current one.
  void SetText(const std::string& text);
  const std::string& GetText() const { return text_; }
  void SetOptions(std::uint8_t options) { options_ = options; }
  std::uint8_t GetOptions() const { return options_; }
  void Tokenize();
  // Evaluates against the cursor's current image, tokenising first when due. Floating-point
  // faults leave as exceptions.
  TDsFilterResult Evaluate();

 private:
  TDsCustomHandle* cursor_;
  std::string text_;
  std::uint8_t options_ = 0;
  bool tokenized_ = false;
};
