// The three readers that walk the token list and compile it into steps. Each consumes the
// tokens it uses and leaves the position on the first token it does not use. The steps compute
// the values in the order the readers meet them, so that a fault raised on a record is the first
// one a left-to-right reading meets.
#include <algorithm>
#include <cctype>

#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "filter/DsDbParser.h"

namespace {

// Deeper nesting than any real filter reads as the invalid value instead of exhausting the stack.
constexpr int kMaxDepth = 200;

bool IsExpressionOperator(TDsTokenKind kind) {
  return (kind >= tkEqual && kind <= tkMinus);  // comparisons, AND .. NOT, "+", "-"
}

struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

bool IsText(TFieldType type) {
  return type == ftString || type == ftWideString;
}

}  // namespace

// A call of UPPER or LOWER on its one value, which takes the value and leaves the mapped one:
// removing it leaves the stack as it was.
bool TDsDbParser::IsCaseMapping(const TStep& step) {
  return step.Kind == TStepKind::Call && step.Closed && step.Arity == 1 &&
         step.Function->CaseMap != nullptr;
}

void TDsDbParser::Compile() {
  steps_.clear();
  rooms_.clear();
  stack_.clear();
  height_ = 0;
  position_ = 0;
  depth_ = 0;
  // Every room holds any text of the language and any text field of the table (FIELD may name
  // any of them).
  roomSize_ = kMaxTokenString + 1;
  if (cursor_ != nullptr && cursor_->Header != nullptr) {
    for (const auto& field : cursor_->Header->Fields)
      if (IsText(BaseFieldType(field->GetFieldType())))
        roomSize_ = std::max<std::size_t>(roomSize_, field->GetSize() + 1u);
  }
  Expression();
  compiled_ = true;
}

char* TDsDbParser::NewRoom() {
  rooms_.push_back(std::make_unique<char[]>(roomSize_));
  return rooms_.back().get();
}

void TDsDbParser::Emit(const TStep& step) {
  steps_.push_back(step);
  switch (step.Kind) {
    case TStepKind::Load:
      ++height_;
      break;
    case TStepKind::Operator:
      height_ = height_ + 1 - (step.Left.Source == TSource::Stack) -
                (step.Right.Source == TSource::Stack);
      break;
    case TStepKind::Call:
      height_ = height_ + 1 - step.Arity;
      break;
    case TStepKind::Invalidate:
      break;
  }
  if (stack_.size() < height_) stack_.resize(height_);
}

TDsDbParser::TOperand TDsDbParser::ConstantOperand(const TDsValue& value) {
  TOperand operand;
  operand.Source = TSource::Constant;
  operand.Constant = value;
  return operand;
}

TDsDbParser::TOperand TDsDbParser::FieldOperand(TDsCustomField* field) {
  TOperand operand;
  operand.Source = TSource::Field;
  operand.Read = ReadingOf(field);
  if (IsText(operand.Read.Type)) operand.Room = NewRoom();
  return operand;
}

void TDsDbParser::EmitLoad(const TOperand& value) {
  TStep step;
  step.Right = value;
  Emit(step);
}

// Reading a constant or a field has no effect and raises nothing, so the operator may read it
// after the steps of its other operand have run.
void TDsDbParser::EmitOperator(TDsTokenKind op, std::size_t leftStart, std::size_t rightStart) {
  TStep step;
  step.Kind = TStepKind::Operator;
  step.Operator = op;
  if (op == tkPlus) step.Room = NewRoom();
  if (steps_.size() == rightStart + 1 && steps_.back().Kind == TStepKind::Load) {
    step.Right = steps_.back().Right;
    steps_.pop_back();
    --height_;
  }
  // «UPPER(x) = y»: the comparison takes x, so that a pattern is matched without the mapped text.
  if (op == tkEqual && rightStart > leftStart && IsCaseMapping(steps_[rightStart - 1])) {
    step.MappedLeft = true;
    step.Function = steps_[rightStart - 1].Function;
    step.Room = steps_[rightStart - 1].Room;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(--rightStart));
  }
  if (rightStart == leftStart + 1 && steps_[leftStart].Kind == TStepKind::Load) {
    step.Left = steps_[leftStart].Right;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(leftStart));
    --height_;
  }
  Emit(step);
}

void TDsDbParser::EmitCall(const TDsFunctionEntry& function, bool closed) {
  TStep step;
  step.Kind = TStepKind::Call;
  step.Function = &function;
  step.Arity = function.Arity;
  step.Closed = closed;
  step.Room = NewRoom();
  Emit(step);
}

void TDsDbParser::EmitInvalidate() {
  TStep step;
  step.Kind = TStepKind::Invalidate;
  Emit(step);
}

void TDsDbParser::Expression() {
  DepthGuard guard(depth_);
  if (depth_ > kMaxDepth) return EmitLoad(ConstantOperand(TDsValue::Invalid()));
  const std::size_t left = steps_.size();
  Term();
  while (IsExpressionOperator(CurrentKind())) {
    const TDsTokenKind op = CurrentKind();
    Next();
    const std::size_t right = steps_.size();
    Term();
    EmitOperator(op, left, right);
  }
  const TDsTokenKind next = CurrentKind();
  if (next != tkNone && next != tkRightParen && next != tkComma)
    EmitInvalidate();
}

void TDsDbParser::Term() {
  const std::size_t left = steps_.size();
  Primary();
  while (CurrentKind() == tkTimes || CurrentKind() == tkDivide) {
    const TDsTokenKind op = CurrentKind();
    Next();
    const std::size_t right = steps_.size();
    Primary();
    EmitOperator(op, left, right);
  }
}

void TDsDbParser::Primary() {
  const TDsToken& token = tokens_[position_];
  switch (token.Kind) {
    case tkLeftParen:
      Next();
      Expression();
      if (CurrentKind() != tkRightParen) EmitInvalidate();
      Next();
      return;
    case tkFunction: {
      const TDsFunctionEntry& function = *token.Function;
      Next();
      return FunctionCall(function);
    }
    case tkField:
      EmitLoad(FieldOperand(token.Field));
      Next();
      return;
    case tkString:
    case tkBoolean:
    case tkInteger:
    case tkFloat:
    case tkNull:
    // Never written in a text, but a caller may put them into the list (ReplaceStringToken).
    case tkDate:
    case tkTime:
    case tkDateTime:
      EmitLoad(ConstantOperand(TDsValue::From(token)));
      Next();
      return;
    default:
      Next();
      return EmitLoad(ConstantOperand(TDsValue::Invalid()));
  }
}

// After the function's name: "(", the arguments, ")". Whatever stands in the place of the
// closing parenthesis is stepped past in every case.
void TDsDbParser::FunctionCall(const TDsFunctionEntry& function) {
  if (CurrentKind() == tkLeftParen) {
    Next();
    for (std::uint16_t i = 0; i < function.Arity; ++i) {
      if (CurrentKind() == tkComma) Next();
      Expression();
    }
    EmitCall(function, CurrentKind() == tkRightParen);
  } else {
    EmitLoad(ConstantOperand(TDsValue::Invalid()));
  }
  Next();
}

// --- Check: the readers' grammar walked without values ------------------------------------

std::string TDsDbParser::TokenText(std::size_t token) const {
  const std::size_t start = starts_[token];
  std::size_t end = token + 1 < starts_.size() ? starts_[token + 1] : text_.size();
  while (end > start && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) --end;
  return text_.substr(start, end - start);
}

TDsFilterProblem TDsDbParser::ProblemAt(std::size_t token, const std::string& what) const {
  return {starts_[token] + 1, what};
}

std::optional<TDsFilterProblem> TDsDbParser::Check() {
  if (!tokenized_) Tokenize();
  const std::size_t end = tokens_.size() - 1;  // the closing tkNone
  std::optional<TDsFilterProblem> first;
  for (std::size_t k = 0; k < end && !first; ++k) {
    // NOT is a keyword that the evaluation never applies: it gives the invalid value anywhere.
    if (tokens_[k].Kind == tkNot) first = ProblemAt(k, "NOT has no meaning in a filter; use <>");
    if (tokens_[k].Kind != tkNone) continue;
    // The word or number as the tokeniser read it: letters, digits, "_", "$" and ".".
    std::size_t stop = starts_[k];
    while (stop < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[stop])) || text_[stop] == '_' ||
            text_[stop] == '$' || text_[stop] == '.'))
      ++stop;
    const std::string word = text_.substr(starts_[k], stop - starts_[k]);
    const bool number = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) ||
                                          word[0] == '.');
    first = ProblemAt(k, number ? "'" + word + "' is no number the language can hold"
                                : "'" + word + "' names no field of the table, function or keyword");
  }
  // A character the language lacks, when it comes before.
  if (!strays_.empty() && (!first || strays_.front() + 1 < first->Position)) {
    first = TDsFilterProblem{strays_.front() + 1,
                             "'" + text_.substr(strays_.front(), 1) + "' means nothing here"};
  }
  if (first) return first;
  std::size_t i = 0;
  if (auto problem = CheckExpression(i, 0)) return problem;
  if (i != end) return ProblemAt(i, "'" + TokenText(i) + "' follows the end of the expression");
  return std::nullopt;
}

std::optional<TDsFilterProblem> TDsDbParser::CheckExpression(std::size_t& i, int depth) const {
  if (depth > kMaxDepth) return ProblemAt(i, "the expression nests too deeply");
  if (auto problem = CheckTerm(i, depth)) return problem;
  while (IsExpressionOperator(tokens_[i].Kind)) {
    ++i;
    if (auto problem = CheckTerm(i, depth)) return problem;
  }
  return std::nullopt;
}

std::optional<TDsFilterProblem> TDsDbParser::CheckTerm(std::size_t& i, int depth) const {
  if (auto problem = CheckPrimary(i, depth)) return problem;
  while (tokens_[i].Kind == tkTimes || tokens_[i].Kind == tkDivide) {
    ++i;
    if (auto problem = CheckPrimary(i, depth)) return problem;
  }
  return std::nullopt;
}

std::optional<TDsFilterProblem> TDsDbParser::CheckPrimary(std::size_t& i, int depth) const {
  const std::size_t end = tokens_.size() - 1;
  auto expect = [&](TDsTokenKind kind, const char* what) -> std::optional<TDsFilterProblem> {
    if (tokens_[i].Kind == kind) {
      ++i;
      return std::nullopt;
    }
    return ProblemAt(i, std::string(what) + " expected" +
                            (i == end ? " at the end" : ", not '" + TokenText(i) + "'"));
  };
  switch (tokens_[i].Kind) {
    case tkLeftParen:
      ++i;
      if (auto problem = CheckExpression(i, depth + 1)) return problem;
      return expect(tkRightParen, "')'");
    case tkFunction: {
      const TDsFunctionEntry& function = *tokens_[i].Function;
      ++i;
      if (auto problem = expect(tkLeftParen, ("'(' after " + function.Name).c_str())) {
        return problem;
      }
      for (std::uint16_t k = 0; k < function.Arity; ++k) {
        if (k > 0) {
          const std::string between = "',' between the arguments of " + function.Name;
          if (auto problem = expect(tkComma, between.c_str())) return problem;
        }
        if (auto problem = CheckExpression(i, depth + 1)) return problem;
      }
      return expect(tkRightParen, ("')' after the arguments of " + function.Name).c_str());
    }
    case tkField:
    case tkString:
    case tkBoolean:
    case tkInteger:
    case tkFloat:
    case tkNull:
      ++i;
      return std::nullopt;
    default:
      if (i == end) return ProblemAt(i, "a value expected at the end");
      return ProblemAt(i, "a value expected, not '" + TokenText(i) + "'");
  }
}
