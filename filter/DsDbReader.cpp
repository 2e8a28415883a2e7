// The three readers that walk the token list and compute values as they go. Each consumes the
// tokens it uses and leaves the position on the first token it does not use.
#include <cctype>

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
