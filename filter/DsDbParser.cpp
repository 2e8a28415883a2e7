#include "filter/DsDbParser.h"

#include <cstring>

#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "filter/DsAsciiText.h"
#include "engine/DsValues.h"
#include "filter/DsDbFunctions.h"
#include "filter/DsDbOperators.h"

namespace {

constexpr std::size_t kMaxResolvedNames = 32;
// The largest decoded form of a field that has a value other than a text: BCD's.
constexpr std::size_t kMaxFixedDecodedSize = 18;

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
  compiled_ = false;
}

bool TDsDbParser::ReplaceStringToken(std::size_t n, const TDsToken& value) {
  if (!tokenized_) Tokenize();
  for (TDsToken& token : tokens_) {
    if (token.Kind != tkString) continue;
    if (n-- == 0) {
      token = value;
      compiled_ = false;
      return true;
    }
  }
  return false;
}

TDsToken TDsDbParser::EvaluateValue() {
  return Run().ToToken();
}

TDsFilterResult TDsDbParser::Evaluate() {
  const TDsValue value = Run();
  if (value.Kind == tkNone) return TDsFilterResult::Invalid;
  return value.Kind == tkBoolean && value.Boolean ? TDsFilterResult::True : TDsFilterResult::Other;
}

TDsValue TDsDbParser::Run() {
  if (!tokenized_) Tokenize();
  if (!compiled_) Compile();
  TDsValue* top = stack_.data();
  for (const TStep& step : steps_) {
    switch (step.Kind) {
      case TStepKind::Push:
        *top++ = step.Constant;
        break;
      case TStepKind::Field:
        *top++ = ReadField(step.Field, step.FieldType, true, step.Room);
        break;
      case TStepKind::Operator:
        --top;
        top[-1] = ApplyOperator(step.Operator, top[-1], *top, options_, step.Room);
        break;
      case TStepKind::Call: {
        top -= step.Arity;
        TDsValue result = TDsValue::Invalid();
        if (step.Closed) step.Function->Handler(*this, top, result, step.Room);
        *top++ = result;
        break;
      }
      case TStepKind::Invalidate:
        top[-1] = TDsValue::Invalid();
        break;
    }
  }
  return stack_.front();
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

TDsToken TDsDbParser::FieldValue(TDsCustomField* field, bool blankIsNull) {
  if (field != nullptr && fieldRoom_.size() <= field->GetSize())
    fieldRoom_.resize(field->GetSize() + 1u);
  return ReadField(field, blankIsNull, fieldRoom_.data()).ToToken();
}

TDsValue TDsDbParser::ReadField(TDsCustomField* field, bool blankIsNull, char* room) {
  if (field == nullptr) return TDsValue::Invalid();
  return ReadField(field, BaseFieldType(field->GetFieldType()), blankIsNull, room);
}

namespace {

template <typename T>
T Decoded(const std::uint8_t* data) {
  T v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

// A value from the decoded form of its field (DsCustomField.h); `type` is one that has a value.
TDsValue FromDecoded(TFieldType type, const std::uint8_t* data) {
  switch (type) {
    case ftSmallint:
      return TDsValue::Int(Decoded<std::int16_t>(data));
    case ftWord:
      return TDsValue::Int(Decoded<std::uint16_t>(data));
    case ftBoolean:
      return TDsValue::Bool(data[0] != 0);
    case ftFloat:
    case ftCurrency:
      return TDsValue::Real(tkFloat, Decoded<double>(data));
    case ftBCD: {
      std::int64_t tenThousandths = 0;
      if (!BCDToCurr(data, tenThousandths)) tenThousandths = 0;
      return TDsValue::Real(tkFloat, static_cast<double>(tenThousandths) / 10000);
    }
    case ftDate:
      return TDsValue::Real(tkDate, TimeStampToDateTime(Decoded<std::int32_t>(data), 0));
    case ftTime:
      // The time of day as the fraction of a day.
      return TDsValue::Real(tkTime, Decoded<std::int32_t>(data) / 86400000.0);
    case ftDateTime:
      return TDsValue::Real(tkDateTime, MsTimeStampToDateTime(Decoded<double>(data)));
    default:  // ftInteger, ftAutoInc
      return TDsValue::Int(Decoded<std::int32_t>(data));
  }
}

// The value a blank field of `type` gives when blanks do not read as NULL.
TDsValue BlankValue(TFieldType type) {
  switch (type) {
    case ftBoolean:
      return TDsValue::Bool(false);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return TDsValue::Real(tkFloat, 0);
    case ftDate:
      return TDsValue::Real(tkDate, 0);
    case ftTime:
      return TDsValue::Real(tkTime, 0);
    case ftDateTime:
      return TDsValue::Real(tkDateTime, 0);
    default:
      return TDsValue::Int(0);
  }
}

}  // namespace

// One decoding of the slot, straight from the image, for both the blank test and the value.
TDsValue TDsDbParser::ReadField(TDsCustomField* field, TFieldType type, bool blankIsNull,
                                char* room) {
  const std::uint8_t* image = cursor_ != nullptr ? cursor_->CurrentImage : nullptr;
  if (field == nullptr || image == nullptr) return TDsValue::Invalid();
  bool blank = false;
  switch (type) {
    case ftString:
    case ftWideString: {
      field->GetData(image, room, blank);
      if (blank && blankIsNull) return TDsValue::Null();
      return TDsValue::String({room, std::strlen(room)});
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime: {
      alignas(8) std::uint8_t data[kMaxFixedDecodedSize];
      field->GetData(image, data, blank);
      if (blank) return blankIsNull ? TDsValue::Null() : BlankValue(type);
      return FromDecoded(type, data);
    }
    default:
      // Other types have no value; a blank one is still NULL.
      if (blankIsNull && field->IsBlank(image)) return TDsValue::Null();
      return TDsValue::Invalid();
  }
}
