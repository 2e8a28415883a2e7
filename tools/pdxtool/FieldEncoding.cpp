#include "tools/pdxtool/FieldEncoding.h"

#include <cstring>
#include <limits>

#include "engine/DsCustomField.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/Base64.h"
#include "tools/pdxtool/BcdText.h"
#include "tools/pdxtool/TableText.h"
#include "tools/pdxtool/ValueText.h"

namespace {

using TKind = TInputValue::TKind;

// Paradox's short and long ranges leave out the one value whose stored form is the blank slot.
constexpr std::int64_t kShortMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int32_t>::max();

enum class TWants { String, Number, Boolean };

std::optional<std::string> CheckKind(const TInputValue& value, TWants wants) {
  if (value.Kind == TKind::Text) return std::nullopt;
  // The value as the refusal shows it, made only for a refusal.
  const auto shown = [&] {
    return value.Kind == TKind::String ? QuotedValue(value.Text) : value.Text;
  };
  switch (wants) {
    case TWants::String:
      if (value.Kind == TKind::String) return std::nullopt;
      return "a string expected, not " + shown();
    case TWants::Number:
      if (value.Kind == TKind::Number) return std::nullopt;
      return "a number expected, not " + shown();
    case TWants::Boolean:
      if (value.Kind == TKind::Boolean) return std::nullopt;
      return "true or false expected, not " + shown();
  }
  return std::nullopt;
}

TWants WantsOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return TWants::Number;
    case ftBoolean:
      return TWants::Boolean;
    default:
      return TWants::String;
  }
}

// A whole number within min..max, stored in the decoded form T of the field.
template <typename T>
std::optional<std::string> Integer(TDsCustomField& field, const std::string& text, std::int64_t min,
                                   std::int64_t max, std::uint8_t* record) {
  const auto v = ParseInteger(text);
  if (!v) return QuotedValue(text) + " is not a whole number";
  if (*v < min || *v > max) {
    return QuotedValue(text) + " is outside " + std::to_string(min) + ".." + std::to_string(max);
  }
  const auto decoded = static_cast<T>(*v);
  field.SetData(&decoded, record);
  return std::nullopt;
}

// `text` receives the table's bytes.
std::optional<std::string> Alpha(TTableText& tableText, TDsCustomField& field,
                                 const std::string& utf8, std::uint8_t* record, std::string& text) {
  if (auto problem = tableText.Write(utf8, text)) return "the text " + *problem;
  if (text.find('\0') != std::string::npos) return "the text holds a NUL character";
  if (text.size() > field.GetSize()) {
    return "a text of " + std::to_string(text.size()) + " characters is longer than the field's " +
           std::to_string(field.GetSize());
  }
  field.SetData(text.c_str(), record);
  return std::nullopt;
}

std::optional<std::string> Bytes(TDsCustomField& field, const std::string& text,
                                 std::uint8_t* record) {
  const auto bytes = ParseHex(text);
  if (!bytes) return QuotedValue(text) + " is not hexadecimal";
  if (bytes->size() > field.GetSize()) {
    return std::to_string(bytes->size()) + " bytes are more than the field's " +
           std::to_string(field.GetSize());
  }
  // The slot is copied whole: a shorter value ends in zeros.
  std::string slot(field.GetSize(), '\0');
  std::memcpy(slot.data(), bytes->data(), bytes->size());
  field.SetData(slot.data(), record);
  return std::nullopt;
}

std::optional<std::string> Blob(TTableText& tableText, TDsCustomField& field,
                                const std::string& text, std::string& blob) {
  const TFieldType type = BaseFieldType(field.GetFieldType());
  if (IsMemoFieldType(type)) {
    if (auto problem = tableText.Write(text, blob)) return "the text " + *problem;
    return std::nullopt;
  }
  auto bytes = DecodeBase64(text);
  if (!bytes) return "the value is not base64";
  blob = std::move(*bytes);
  return std::nullopt;
}

}  // namespace

std::string QuotedValue(const std::string& text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "'" + text + "'";
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + text.substr(0, cut) + "...'";
}

std::optional<std::string> EncodeField(TTableText& tableText, TDsCustomField& field,
                                       const TInputValue& value, std::uint8_t* record,
                                       std::string& blob) {
  const TFieldType type = BaseFieldType(field.GetFieldType());
  if (auto problem = CheckKind(value, WantsOf(type))) return problem;
  const std::string& text = value.Text;
  switch (type) {
    case ftString:
    case ftWideString:
      return Alpha(tableText, field, text, record, blob);
    case ftSmallint:
      return Integer<std::int16_t>(field, text, -kShortMax, kShortMax, record);
    case ftInteger:
      return Integer<std::int32_t>(field, text, -kLongMax, kLongMax, record);
    case ftAutoInc:
      return Integer<std::int32_t>(field, text, 1, kLongMax, record);
    case ftBoolean: {
      if (text != "true" && text != "false") return QuotedValue(text) + " is not true or false";
      const std::uint16_t b = text == "true" ? 1 : 0;
      field.SetData(&b, record);
      return std::nullopt;
    }
    case ftFloat:
    case ftCurrency: {
      const auto v = ParseNumber(text);
      if (!v) return QuotedValue(text) + " is not a number within a double's range";
      field.SetData(&*v, record);
      return std::nullopt;
    }
    case ftBCD: {
      std::uint8_t bcd[18];
      if (!DecimalToBcd(text, field.GetPlaces(), bcd)) {
        return QuotedValue(text) + " is not a number of at most 32 digits with " +
               std::to_string(field.GetPlaces()) + " decimal places";
      }
      field.SetData(bcd, record);
      return std::nullopt;
    }
    case ftDate: {
      const auto day = ParseDate(text);
      if (!day) return QuotedValue(text) + " is not a date YYYY-MM-DD";
      field.SetData(&*day, record);
      return std::nullopt;
    }
    case ftTime: {
      const auto ms = ParseTime(text);
      if (!ms) return QuotedValue(text) + " is not a time HH:MM:SS.mmm";
      field.SetData(&*ms, record);
      return std::nullopt;
    }
    case ftDateTime: {
      const auto ms = ParseTimestamp(text);
      if (!ms) return QuotedValue(text) + " is not a timestamp YYYY-MM-DDTHH:MM:SS.mmm";
      field.SetData(&*ms, record);
      return std::nullopt;
    }
    case ftMemo:
    case ftFmtMemo:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      return Blob(tableText, field, text, blob);
    default:  // bytes, and types this engine does not know: the raw slot
      return Bytes(field, text, record);
  }
}
