#include "filter/DsDbParser.h"

#include <cstring>

#include "engine/DsByteCoding.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "engine/DsValues.h"
#include "filter/DsAsciiText.h"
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

TDsValue TDsDbParser::Run() {
  if (!tokenized_) Tokenize();
  if (!compiled_) Compile();
  TDsValue* top = stack_.data();
  for (const TStep& step : steps_) {
    switch (step.Kind) {
      case TStepKind::Load: {
        const TDsValue value = Take(step.Right, top);
        *top++ = value;
        break;
      }
      case TStepKind::Operator: {
        const TDsValue right = Take(step.Right, top);
        const TDsValue left = Take(step.Left, top);
        *top++ = step.MappedLeft ? MappedEquality(step, left, right)
                                 : ApplyOperator(step.Operator, left, right, options_, step.Room);
        break;
      }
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

// A pattern matched against the argument's characters as mapped gives what matching the mapped
// text gives; every other case makes the mapped text as the call would have.
TDsValue TDsDbParser::MappedEquality(const TStep& step, const TDsValue& argument,
                                     const TDsValue& right) {
  if (IsPatternMatch(tkEqual, argument, right, options_))
    return TDsValue::Bool(
        PatternMatch(argument.Text(), right.Text(), options_, step.Function->CaseMap));
  TDsValue mapped = TDsValue::Invalid();
  step.Function->Handler(*this, &argument, mapped, step.Room);
  return ApplyOperator(tkEqual, mapped, right, options_, nullptr);
}

TDsValue TDsDbParser::Take(const TOperand& operand, TDsValue*& top) {
  switch (operand.Source) {
    case TSource::Constant:
      return operand.Constant;
    case TSource::Field:
      return ReadField(operand.Read, true, operand.Room);
    default:
      return *--top;
  }
}

void TDsDbParser::RegisterFunction(std::string name, std::uint16_t arity,
                                   TDsFunctionHandler handler, const char* caseMap) {
  if (arity > kMaxFunctionArity) return;
  functions_.push_back({std::move(name), arity, handler, caseMap});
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
  return Resolve(name).Field;
}

TDsDbParser::TFieldRead TDsDbParser::Resolve(std::string_view name) {
  for (const auto& [resolvedName, read] : resolved_)
    if (resolvedName == name) return read;
  TDsCustomField* field = nullptr;
  if (cursor_ != nullptr && cursor_->Header != nullptr) field = cursor_->Header->FindField(name);
  const TFieldRead read = ReadingOf(field);
  // Bounded, since FIELD may be given a computed name.
  if (resolved_.size() < kMaxResolvedNames) resolved_.emplace_back(std::string(name), read);
  return read;
}

TDsToken TDsDbParser::FieldValue(TDsCustomField* field, bool blankIsNull) {
  if (field != nullptr && fieldRoom_.size() <= field->GetSize())
    fieldRoom_.resize(field->GetSize() + 1u);
  return ReadField(ReadingOf(field), blankIsNull, fieldRoom_.data()).ToToken();
}

TDsValue TDsDbParser::NamedFieldValue(std::string_view name, char* room) {
  return ReadField(Resolve(name), false, room);
}

namespace {

bool IsText(TFieldType type) {
  return type == ftString || type == ftWideString;
}

// The types whose slots the flipped encodings describe, texts included.
bool HasFlippedForm(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return true;
    default:
      return false;
  }
}

bool AllZero(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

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

// A value from a slot in the flipped encodings; `type` is one that has a value and no text.
TDsValue FromFlipped(TFieldType type, const std::uint8_t* slot) {
  switch (type) {
    case ftSmallint:
      return TDsValue::Int(static_cast<std::int16_t>(ReadFlipped16(slot)));
    case ftWord:
      return TDsValue::Int(ReadFlipped16(slot));
    case ftBoolean:
      return TDsValue::Bool(static_cast<std::uint8_t>(slot[0] - 0x80) != 0);
    case ftFloat:
    case ftCurrency:
      return TDsValue::Real(tkFloat, ReadFlippedDouble(slot));
    case ftDate:
      return TDsValue::Real(
          tkDate, TimeStampToDateTime(static_cast<std::int32_t>(ReadFlipped32(slot)), 0));
    case ftTime:
      return TDsValue::Real(tkTime, static_cast<std::int32_t>(ReadFlipped32(slot)) / 86400000.0);
    case ftDateTime:
      return TDsValue::Real(tkDateTime, MsTimeStampToDateTime(ReadFlippedDouble(slot)));
    default:  // ftInteger, ftAutoInc
      return TDsValue::Int(static_cast<std::int32_t>(ReadFlipped32(slot)));
  }
}

// The value a blank field of `type` gives when blanks do not read as NULL.
TDsValue BlankValue(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
      return TDsValue::String({});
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

TDsDbParser::TFieldRead TDsDbParser::ReadingOf(TDsCustomField* field) {
  TFieldRead read;
  if (field == nullptr) return read;
  read.Field = field;
  read.Type = BaseFieldType(field->GetFieldType());
  read.Offset = field->FieldOffset;
  read.Size = field->GetSize();
  // A slot narrower than its type's encoding is left to GetData.
  read.InPlace = field->HasFlippedSlot() && HasFlippedForm(read.Type) &&
                 read.Size >= field->GetDataSize();
  return read;
}

TDsValue TDsDbParser::ReadField(const TFieldRead& read, bool blankIsNull, char* room) {
  const std::uint8_t* image = cursor_ != nullptr ? cursor_->CurrentImage : nullptr;
  if (read.Field == nullptr || image == nullptr) return TDsValue::Invalid();
  if (!read.InPlace) return ReadDecoded(read, image, blankIsNull, room);
  const std::uint8_t* slot = image + read.Offset;
  if (IsText(read.Type)) return ReadTextSlot(read, slot, blankIsNull, room);
  if (AllZero(slot, read.Size)) return blankIsNull ? TDsValue::Null() : BlankValue(read.Type);
  return FromFlipped(read.Type, slot);
}

// Straight from the slot: a view of the image unless the code page translates the text.
TDsValue TDsDbParser::ReadTextSlot(const TFieldRead& read, const std::uint8_t* slot,
                                   bool blankIsNull, char* room) {
  const auto* text = reinterpret_cast<const char*>(slot);
  const std::size_t n = strnlen(text, read.Size);
  if (n == 0 && AllZero(slot, read.Size))
    return blankIsNull ? TDsValue::Null() : BlankValue(read.Type);
  const std::uint8_t* table = cursor_->FromFileTextTable();
  if (table == nullptr) return TDsValue::String({text, n});
  for (std::size_t i = 0; i < n; ++i) room[i] = static_cast<char>(table[slot[i]]);
  return TDsValue::String({room, strnlen(room, n)});
}

// Through the field's own decoding, once for both the blank test and the value.
TDsValue TDsDbParser::ReadDecoded(const TFieldRead& read, const std::uint8_t* image,
                                  bool blankIsNull, char* room) {
  bool blank = false;
  if (IsText(read.Type)) {
    read.Field->GetData(image, room, blank);
    if (blank && blankIsNull) return TDsValue::Null();
    return TDsValue::String({room, strnlen(room, read.Size)});
  }
  if (!HasFlippedForm(read.Type) && read.Type != ftBCD) {
    // Other types have no value; a blank one is still NULL.
    if (blankIsNull && read.Field->IsBlank(image)) return TDsValue::Null();
    return TDsValue::Invalid();
  }
  alignas(8) std::uint8_t data[kMaxFixedDecodedSize];
  read.Field->GetData(image, data, blank);
  if (blank) return blankIsNull ? TDsValue::Null() : BlankValue(read.Type);
  return FromDecoded(read.Type, data);
}
