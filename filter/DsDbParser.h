// TDsDbParser: the filter expression language. It turns a text into a flat token list once,
// resolving field names through its cursor's header, and evaluates the list against the record
// image the cursor read last with three nested readers (expression, term, primary) that compute
// values as they go. There is no tree.
//
// Precedence: "*" and "/" bind tighter than everything else; comparisons, AND, OR, XOR, "+" and
// "-" share one level and apply strictly from left to right, so «a=1 AND b=2» means
// ((a=1) AND b)=2.
//
// The parser reports no error: whatever it cannot read evaluates to the invalid value. Only the
// floating-point faults of DsMathErrors.h leave an evaluation. Check, which evaluation never
// calls, tells a caller that wants it where a text stops meaning what it says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filter/DsDbToken.h"

class TDsCustomHandle;
class TDsCustomField;
class TDsDbParser;

// Where a filter text goes wrong: the character (counted from 1) and what is wrong there.
struct TDsFilterProblem {
  std::size_t Position;
  std::string What;
};

// What one evaluation gave, as far as the cursor cares.
enum class TDsFilterResult : std::uint8_t { Invalid, True, Other };

// A built-in function: its handler receives exactly `Arity` argument values, at most
// kMaxFunctionArity.
constexpr std::uint16_t kMaxFunctionArity = 3;
using TDsFunctionHandler = void (*)(TDsDbParser& parser, const TDsToken* args, TDsToken& result);

struct TDsFunctionEntry {
  std::string Name;
  std::uint16_t Arity;
  TDsFunctionHandler Handler;
};

class TDsDbParser {
 public:
  explicit TDsDbParser(TDsCustomHandle* cursor);
  ~TDsDbParser();
  TDsDbParser(const TDsDbParser&) = delete;
  TDsDbParser& operator=(const TDsDbParser&) = delete;

  // A new tokenisation is due only when the text differs from the current one.
  void SetText(const std::string& text);
  const std::string& GetText() const { return text_; }
  // The bits of DsFilterOptions.h.
  void SetOptions(std::uint8_t options) { options_ = options; }
  std::uint8_t GetOptions() const { return options_; }

  // Reads the text into tokens, ending the list with a tkNone.
  void Tokenize();
  void ClearTokens();
  bool IsTokenized() const { return tokenized_; }
  const std::vector<TDsToken>& Tokens() const { return tokens_; }
  // Puts `value` in place of the n-th (from 0) string token of the list, tokenising first when
  // due. Lets a caller supply texts that the language cannot write, such as a quote inside a
  // string; false when there is no such token.
  bool ReplaceStringToken(std::size_t n, const TDsToken& value);

  // Reads the whole text as one expression without evaluating it, tokenising first when due:
  // none when every character belongs to it, else the first problem: a word that names no
  // field, function or keyword, a number out of range, a character the language lacks, NOT
  // (which no evaluation applies), a missing operand or parenthesis, or text after the end of
  // the expression. (Evaluation
  // ignores what follows a complete expression and reads an unknown word as its end.)
  std::optional<TDsFilterProblem> Check();

  // Evaluates against the cursor's current image, tokenising first when due.
  TDsToken EvaluateValue();
  TDsFilterResult Evaluate();

  // Used while constructing only: tokens refer to the entries.
  void RegisterFunction(std::string name, std::uint16_t arity, TDsFunctionHandler handler);
  const TDsFunctionEntry* FindFunction(std::string_view name) const;
  // The operator kind a word names ("AND", "OR", "XOR", "NOT", any case), or tkNone.
  static TDsTokenKind KeywordKind(std::string_view word);

  // The value of `field` in the current record; a blank field gives NULL when `blankIsNull`,
  // otherwise what the field's accessor gives for a blank. Fields of other types are invalid.
  TDsToken FieldValue(TDsCustomField* field, bool blankIsNull);
  // The table's field of that name without regard to case, or null.
  TDsCustomField* FindField(std::string_view name);

 private:
  TDsToken Expression();
  TDsToken Term();
  TDsToken Primary();
  TDsToken FunctionCall(const TDsFunctionEntry& function);
  TDsTokenKind CurrentKind() const { return tokens_[position_].Kind; }
  // Moves to the next token, never beyond the closing tkNone.
  void Step() {
    if (position_ + 1 < tokens_.size()) ++position_;
  }
  void ReadNumber(std::size_t& i, bool negative);
  void ReadWord(std::size_t& i);
  void ReadString(std::size_t& i);
  void SizeScratch(TDsCustomField* field);
  std::optional<TDsFilterProblem> CheckExpression(std::size_t& i, int depth) const;
  std::optional<TDsFilterProblem> CheckTerm(std::size_t& i, int depth) const;
  std::optional<TDsFilterProblem> CheckPrimary(std::size_t& i, int depth) const;
  TDsFilterProblem ProblemAt(std::size_t token, const std::string& what) const;
  std::string TokenText(std::size_t token) const;

  TDsCustomHandle* cursor_;
  std::vector<TDsToken> tokens_;
  // Where each token starts in the text, and the characters the tokeniser skipped that are not
  // blanks (for Check).
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> strays_;
  std::size_t position_ = 0;
  std::string text_;
  std::vector<TDsFunctionEntry> functions_;
  bool tokenized_ = false;
  std::uint8_t options_ = 0;
  // Nesting of the readers, bounded so that deep parentheses cannot exhaust the stack.
  int depth_ = 0;
  // Decoding room for string fields, sized when the text is tokenised.
  std::vector<char> scratch_;
  // Names that FIELD has resolved, so that it looks each name up once per token list.
  std::vector<std::pair<std::string, TDsCustomField*>> resolved_;
};
