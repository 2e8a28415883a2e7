// TDsDbParser: the filter expression language. It turns a text into a flat token list once,
// resolving field names through its cursor's header, then compiles the list once with three
// nested readers (expression, term, primary) into steps in postfix order, which every evaluation
// runs over a stack of small values against the record image the cursor read last. There is no
// tree, and an evaluation copies no token and allocates nothing.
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/DsTypes.h"
#include "filter/DsDbToken.h"
#include "filter/DsDbValue.h"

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
// kMaxFunctionArity, and the result to set (invalid unless it does); a text it makes goes into
// `room`, kMaxTokenString bytes of the call's own. A function that only maps the case of its
// one text (UPPER, LOWER) names its table as `CaseMap`, so that «UPPER(x) = pattern» can match
// x's characters as mapped without making the mapped text.
constexpr std::uint16_t kMaxFunctionArity = 3;
using TDsFunctionHandler = void (*)(TDsDbParser& parser, const TDsValue* args, TDsValue& result,
                                    char* room);

struct TDsFunctionEntry {
  std::string Name;
  std::uint16_t Arity;
  TDsFunctionHandler Handler;
  const char* CaseMap = nullptr;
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

  // Evaluates against the cursor's current image, tokenising and compiling first when due.
  TDsToken EvaluateValue();
  // Inline: the cursor asks once a record.
  TDsFilterResult Evaluate() {
    const TDsValue value = Run();
    if (value.Kind == tkNone) return TDsFilterResult::Invalid;
    return value.Kind == tkBoolean && value.Boolean ? TDsFilterResult::True
                                                    : TDsFilterResult::Other;
  }

  // Used while constructing only: tokens refer to the entries.
  void RegisterFunction(std::string name, std::uint16_t arity, TDsFunctionHandler handler,
                        const char* caseMap = nullptr);
  const TDsFunctionEntry* FindFunction(std::string_view name) const;
  // The operator kind a word names ("AND", "OR", "XOR", "NOT", any case), or tkNone.
  static TDsTokenKind KeywordKind(std::string_view word);

  // The value of `field` in the current record; a blank field gives NULL when `blankIsNull`,
  // otherwise the zero of its kind (false, 0, the empty text). Fields of other types are
  // invalid.
  TDsToken FieldValue(TDsCustomField* field, bool blankIsNull);
  // How evaluation reads a field, asked of the field once rather than per record: from the
  // slot in place when the field says its slot holds the flipped encodings, otherwise through
  // its GetData (BCD, and fields of formats with encodings of their own).
  struct TFieldRead {
    TDsCustomField* Field = nullptr;
    TFieldType Type = ftUnknown;
    std::uint16_t Offset = 0;
    std::uint16_t Size = 0;
    bool InPlace = false;
  };
  static TFieldRead ReadingOf(TDsCustomField* field);
  // The value as FieldValue gives it, as a value of 16 bytes: a text is a view of the image, or
  // of `room` (which holds the field's size and one byte more) when decoded or translated.
  TDsValue ReadField(const TFieldRead& read, bool blankIsNull, char* room);
  // The value of the field of that name without the blank test (FIELD); a text decoded or
  // translated goes into `room`, a call's room (which holds any text field of the table).
  TDsValue NamedFieldValue(std::string_view name, char* room);
  // The table's field of that name without regard to case, or null.
  TDsCustomField* FindField(std::string_view name);

 private:
  TFieldRead Resolve(std::string_view name);
  TDsValue ReadTextSlot(const TFieldRead& read, const std::uint8_t* slot, bool blankIsNull,
                        char* room);
  TDsValue ReadDecoded(const TFieldRead& read, const std::uint8_t* image, bool blankIsNull,
                       char* room);

  // Where an operand comes from: the stack, or (read by its step itself, so that a comparison
  // of a field with a constant is one step to run per record) a constant or a field, NULL when
  // blank.
  enum class TSource : std::uint8_t { Stack, Constant, Field };
  struct TOperand {
    TSource Source = TSource::Stack;
    TDsValue Constant;
    TFieldRead Read;
    char* Room = nullptr;  // for a text field's translated text
  };
  // One step of the compiled expression; the steps run in order, each taking its operands from
  // the top of the stack (the last from the top) and leaving its result there.
  enum class TStepKind : std::uint8_t {
    Load,        // the value Right names
    Operator,    // Operator applied to Left and Right; when MappedLeft, "=" applied to
                 // Function (UPPER or LOWER) of Left and to Right
    Call,        // Function applied to the Arity values on top; invalid when not Closed
    Invalidate,  // the value on top becomes invalid
  };
  struct TStep {
    TStepKind Kind = TStepKind::Load;
    TDsTokenKind Operator = tkNone;
    bool Closed = true;
    bool MappedLeft = false;
    std::uint16_t Arity = 0;
    const TDsFunctionEntry* Function = nullptr;
    TOperand Left, Right;
    char* Room = nullptr;  // for the text a call or a string sum makes
  };

  void Compile();
  void Expression();
  void Term();
  void Primary();
  void FunctionCall(const TDsFunctionEntry& function);
  static TOperand ConstantOperand(const TDsValue& value);
  TOperand FieldOperand(TDsCustomField* field);
  void EmitLoad(const TOperand& value);
  // The operator whose operands' steps start at leftStart and rightStart.
  void EmitOperator(TDsTokenKind op, std::size_t leftStart, std::size_t rightStart);
  void EmitCall(const TDsFunctionEntry& function, bool closed);
  static bool IsCaseMapping(const TStep& step);
  void EmitInvalidate();
  void Emit(const TStep& step);
  // A new room of roomSize_ bytes, kept with the steps.
  char* NewRoom();
  TDsValue Run();
  TDsValue Take(const TOperand& operand, TDsValue*& top);
  TDsValue MappedEquality(const TStep& step, const TDsValue& argument, const TDsValue& right);
  TDsTokenKind CurrentKind() const { return tokens_[position_].Kind; }
  // Moves to the next token, never beyond the closing tkNone.
  void Next() {
    if (position_ + 1 < tokens_.size()) ++position_;
  }
  void ReadNumber(std::size_t& i, bool negative);
  void ReadWord(std::size_t& i);
  void ReadString(std::size_t& i);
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
  std::size_t position_ = 0;  // the compiling readers' token
  // The compiled steps, made when the token list changed; the stack they need at most, and the
  // rooms of the steps that make texts.
  std::vector<TStep> steps_;
  bool compiled_ = false;
  std::vector<TDsValue> stack_;
  std::size_t height_ = 0;  // while compiling: the stack's height after the steps
  std::vector<std::unique_ptr<char[]>> rooms_;
  std::size_t roomSize_ = kMaxTokenString + 1;
  std::vector<char> fieldRoom_;  // FieldValue's
  std::string text_;
  std::vector<TDsFunctionEntry> functions_;
  bool tokenized_ = false;
  std::uint8_t options_ = 0;
  // Nesting of the readers, bounded so that deep parentheses cannot exhaust the stack.
  int depth_ = 0;
  // Names that FIELD has resolved, so that it looks each name up once per token list.
  std::vector<std::pair<std::string, TFieldRead>> resolved_;
};
