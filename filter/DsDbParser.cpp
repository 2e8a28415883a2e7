#include "filter/DsDbParser.h"

#include <cstring>

#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "filter/DsAsciiText.h"
#include "filter/DsDbFunctions.h"

namespace {

constexpr std::size_t kMaxResolvedNames = 32;

// The operator table: the texts of the kinds 0 to 28.
constexpr const char* kOperatorTexts[] = {
    "",   "(",  ")",   ",",  "",    "",    "",  "",  "",  "",  "", "=", "<>", ">", "<",
    ">=", "<=", "AND", "OR", "XOR", "NOT", "+", "-", "*", "/", "", "",  "",   ""};

}  // namespace

TDsDbParser::TDsDbParser(TDsCustomHandle* cursor) : cursor_(cursor) {
  RegisterBuiltinFunctions(*this);
}

TDsDbParser::~TDsDbParser() = default;

void TDsDbParser::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  tokenized_ = false;
}

void TDsDbParser::ClearTokens() {
  tokens_.clear();
  position_ = 0;
  tokenized_ = false;
}

bool TDsDbParser::ReplaceStringToken(std::size_t n, const TDsToken& value) {
  if (!tokenized_) Tokenize();
  for (TDsToken& token : tokens_) {
    if (token.Kind != tkString) continue;
    if (n-- == 0) {
      token = value;
      return true;
    }
  }
  return false;
}

TDsToken TDsDbParser::EvaluateValue() {
  if (!tokenized_) Tokenize();
  position_ = 0;
  depth_ = 0;
  return Expression();
}

TDsFilterResult TDsDbParser::Evaluate() {
  const TDsToken value = EvaluateValue();
  if (value.Kind == tkNone) return TDsFilterResult::Invalid;
  return value.Kind == tkBoolean && value.Boolean ? TDsFilterResult::True : TDsFilterResult::Other;
}

void TDsDbParser::RegisterFunction(std::string name, std::uint16_t arity,
                                   TDsFunctionHandler handler) {
  if (arity > kMaxFunctionArity) return;
  functions_.push_back({std::move(name), arity, handler});
}

const TDsFunctionEntry* TDsDbParser::FindFunction(std::string_view name) const {
  for (const TDsFunctionEntry& entry : functions_)
    if (SameTextAscii(entry.Name, name)) return &entry;
  return nullptr;
}

TDsTokenKind TDsDbParser::KeywordKind(std::string_view word) {
  for (std::size_t kind = 1; kind < std::size(kOperatorTexts); ++kind)
    if (*kOperatorTexts[kind] != '\0' && SameTextAscii(kOperatorTexts[kind], word))
      return static_cast<TDsTokenKind>(kind);
  return tkNone;
}

TDsCustomField* TDsDbParser::FindField(std::string_view name) {
  for (const auto& [resolvedName, field] : resolved_)
    if (resolvedName == name) return field;
  TDsCustomField* field = nullptr;
  if (cursor_ != nullptr && cursor_->Header != nullptr) field = cursor_->Header->FindField(name);
  // Bounded, since FIELD may be given a computed name.
  if (resolved_.size() < kMaxResolvedNames) resolved_.emplace_back(std::string(name), field);
  return field;
}

void TDsDbParser::SizeScratch(TDsCustomField* field) {
  if (field == nullptr) return;
  const std::size_t need = static_cast<std::size_t>(field->GetSize()) + 1;
  if (scratch_.size() < need) scratch_.resize(need);
}

TDsToken TDsDbParser::FieldValue(TDsCustomField* field, bool blankIsNull) {
  const std::uint8_t* image = cursor_ != nullptr ? cursor_->CurrentImage : nullptr;
  if (field == nullptr || image == nullptr) return TDsToken::Invalid();
  const TFieldType type = BaseFieldType(field->GetFieldType());
  bool blank = false;
  switch (type) {
    case ftString:
    case ftWideString: {
      SizeScratch(field);
      field->GetData(image, scratch_.data(), blank);
      if (blank && blankIsNull) return TDsToken::Null();
      return TDsToken::String({scratch_.data(), strnlen(scratch_.data(), field->GetSize())});
    }
    case ftTime: {
      // Decoded from the millisecond count: the time of day as the fraction of a day.
      std::int32_t ms = 0;
      field->GetData(image, &ms, blank);
      if (blank && blankIsNull) return TDsToken::Null();
      return TDsToken::Real(tkTime, blank ? 0.0 : ms / 86400000.0);
    }
    default:
      break;
  }
  if (blankIsNull && field->IsBlank(image)) return TDsToken::Null();
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return TDsToken::Int(field->GetAsInteger(image));
    case ftBoolean:
      return TDsToken::Bool(field->GetAsBoolean(image));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return TDsToken::Real(tkFloat, field->GetAsFloat(image));
    case ftDate:
      return TDsToken::Real(tkDate, field->GetAsDateTime(image));
    case ftDateTime:
      return TDsToken::Real(tkDateTime, field->GetAsDateTime(image));
    default:
      return TDsToken::Invalid();
  }
}
