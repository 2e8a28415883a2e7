// The three readers that walk the token list and compute values as they go. Each consumes the
// tokens it uses and leaves the position on the first token it does not use.
#include "filter/DsDbOperators.h"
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

}  // namespace

TDsToken TDsDbParser::Expression() {
  DepthGuard guard(depth_);
  if (depth_ > kMaxDepth) return TDsToken::Invalid();
  TDsToken left = Term();
  while (IsExpressionOperator(CurrentKind())) {
    const TDsTokenKind op = CurrentKind();
    Step();
    const TDsToken right = Term();
    left = ApplyOperator(op, left, right, options_);
  }
  const TDsTokenKind next = CurrentKind();
  if (next != tkNone && next != tkRightParen && next != tkComma) return TDsToken::Invalid();
  return left;
}

TDsToken TDsDbParser::Term() {
  TDsToken left = Primary();
  while (CurrentKind() == tkTimes || CurrentKind() == tkDivide) {
    const TDsTokenKind op = CurrentKind();
    Step();
    const TDsToken right = Primary();
    left = ApplyOperator(op, left, right, options_);
  }
  return left;
}

TDsToken TDsDbParser::Primary() {
  const TDsToken& token = tokens_[position_];
  switch (token.Kind) {
    case tkLeftParen: {
      Step();
      TDsToken value = Expression();
      if (CurrentKind() != tkRightParen) value = TDsToken::Invalid();
      Step();
      return value;
    }
    case tkFunction: {
      const TDsFunctionEntry& function = *token.Function;
      Step();
      return FunctionCall(function);
    }
    case tkField: {
      TDsCustomField* field = token.Field;
      Step();
      return FieldValue(field, true);
    }
    case tkString:
    case tkBoolean:
    case tkInteger:
    case tkFloat:
    case tkNull:
    // Never written in a text, but a caller may put them into the list (ReplaceStringToken).
    case tkDate:
    case tkTime:
    case tkDateTime: {
      TDsToken value = token;
      Step();
      return value;
    }
    default:
      Step();
      return TDsToken::Invalid();
  }
}

// After the function's name: "(", the arguments, ")". Whatever stands in the place of the
// closing parenthesis is stepped past in every case.
TDsToken TDsDbParser::FunctionCall(const TDsFunctionEntry& function) {
  TDsToken result = TDsToken::Invalid();
  if (CurrentKind() == tkLeftParen) {
    Step();
    TDsToken args[kMaxFunctionArity];
    for (std::uint16_t i = 0; i < function.Arity; ++i) {
      if (CurrentKind() == tkComma) Step();
      args[i] = Expression();
    }
    if (CurrentKind() == tkRightParen) function.Handler(*this, args, result);
  }
  Step();
  return result;
}
