// The cursor's key search: an expression «(FIELD('name')=value)AND(...)» that the first visible
// record in table order must satisfy. The records tried are the index's candidates when it can
// answer, otherwise every visible record from the first on; either way each one is tested with
// the expression and the cursor's filter, so both ways find the same record.
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/Variant.h"
#include "filter/DsAsciiText.h"
#include "filter/DsDbParser.h"
#include "filter/DsFilterText.h"

namespace {

// A number key as its text reads, in the user's decimal notation; anything else compares as
// the invalid value and so matches no record.
TDsToken NumberKey(const Variant& value) {
  double number = 0;
  if (ReadLocaleFloatText(value.AsString(), number)) return TDsToken::Real(tkFloat, number);
  return TDsToken::Invalid();
}

// The value a key field is compared with. Keys go into the token list after tokenising, never
// into the text: no key can change the expression's meaning, and a string key may hold a quote,
// which the language cannot write.
TDsToken KeyToken(TFieldType type, const Variant& value) {
  switch (BaseFieldType(type)) {
    case ftString:
    case ftWideString:
      return TDsToken::String(value.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return NumberKey(value);
    case ftBoolean:
      return TDsToken::Bool(value.AsBoolean());
    // A date key is its calendar day whatever the user's date format; a time key its time of
    // day.
    case ftDate:
      return TDsToken::Real(tkDate, std::trunc(value.AsDateTime()));
    case ftDateTime:
      return TDsToken::Real(tkDateTime, std::trunc(value.AsDateTime()));
    case ftTime: {
      const TDateTime v = value.AsDateTime();
      return TDsToken::Real(tkTime, std::fabs(v - std::trunc(v)));
    }
    default:
      return TDsToken::Invalid();
  }
}

// Whether evaluating the filter may raise (arithmetic faults): the scan would meet the fault on
// a record the index never reads, so such filters search by scanning.
bool FilterMayRaise(TDsDbParser& filter) {
  if (filter.GetText().empty()) return false;
  if (!filter.IsTokenized()) filter.Tokenize();
  for (const TDsToken& t : filter.Tokens())
    if (t.Kind >= tkPlus && t.Kind <= tkDivide) return true;
  return false;
}

// How text keys compare: patterns (partial keys) through the folding table or byte for byte,
// whole texts by the locale's upper case or byte for byte. Empty when a key is a pattern with
// wildcards, which the index cannot answer.
std::optional<TDsKeyText> KeyTextOf(const std::vector<TDsToken>& keys, std::uint8_t options) {
  const bool ignoreCase = (options & loCaseInsensitive) != 0;
  if ((options & loPartialKey) == 0) return ignoreCase ? TDsKeyText::Upper : TDsKeyText::Exact;
  for (const TDsToken& k : keys)
    if (k.Kind == tkString && k.Str().find_first_of("*?") != std::string_view::npos)
      return std::nullopt;
  return ignoreCase ? TDsKeyText::Folded : TDsKeyText::Exact;
}

// Puts Current back when the search finds nothing, also when an exception leaves it.
struct RestoreWhenNotFound {
  TDsCustomHandle& cursor;
  const TEngineCode& answer;
  std::int32_t remembered;
  ~RestoreWhenNotFound() {
    if (answer == ecRecordNotFound) cursor.Current = remembered;
  }
};

}  // namespace

TEngineCode TDsCustomHandle::Locate(const std::string& keyFields, const Variant& keyValues,
                                    std::uint8_t options) {
  TEngineCode answer = ecRecordNotFound;
  RestoreWhenNotFound restore{*this, answer, Current};
  if (!SearchParser) SearchParser = std::make_unique<TDsDbParser>(this);
  TDsDbParser& search = *SearchParser;
  search.SetOptions(((options & loCaseInsensitive) ? foCaseInsensitive : 0) |
                    ((options & loPartialKey) ? 0 : foNoPartialCompare));

  // Each term is parenthesised: comparisons and AND share one precedence level.
  std::string expression;
  std::vector<TDsToken> literals;  // the string tokens of the expression, in order
  std::vector<TDsCustomField*> fields;
  std::vector<TDsToken> keys;
  std::size_t k = 0;
  const std::string_view names(keyFields);
  for (std::size_t start = 0; start <= names.size();) {
    std::size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    const std::string_view name = TrimControlsAndBlanks(names.substr(start, end - start));
    start = end + 1;
    TDsCustomField* field = Header != nullptr ? Header->FindField(name) : nullptr;
    if (field == nullptr) continue;
    ++k;
    const Variant* value = &keyValues;
    if (keyValues.IsArray()) {
      if (keyValues.HighBound() < static_cast<int>(k) - 1) return answer = ecInvalidParameter;
      value = &keyValues.Elements()[k - 1];
    } else if (k >= 2) {
      return answer = ecInvalidParameter;
    }
    literals.push_back(TDsToken::String(field->GetName()));
    literals.push_back(KeyToken(field->GetFieldType(), *value));
    fields.push_back(search.FindField(field->GetName()));
    keys.push_back(literals.back());
    expression += k == 1 ? "(FIELD('')='')" : "AND(FIELD('')='')";
  }
  search.SetText(expression);
  search.Tokenize();
  // From the last: a replaced value may no longer be a string token, which renumbers the rest.
  for (std::size_t i = literals.size(); i-- > 0;) search.ReplaceStringToken(i, literals[i]);

  if (fields.empty()) return answer;  // the empty expression accepts no record

  const std::optional<TDsKeyText> text = KeyTextOf(keys, options);
  // A filter «field=number» narrows the candidates as one more key: what it accepts has that value.
  TDsCustomField* filterField = nullptr;
  TDsToken filterValue;
  if (FilterEquality(filterField, filterValue)) {
    fields.push_back(filterField);
    keys.push_back(filterValue);
  }
  TDsLocateIndex::TSpan candidates;
  if (UseLocateIndex && text && !FilterMayRaise(*FilterParser) &&
      LocateIndex.Candidates(search, fields, keys, *text, candidates)) {
    for (const auto* c = candidates.Begin; c != candidates.End; ++c) {
      if (LocateIndex.GoToRecord(c->Record) != ecOk) break;
      const TEngineCode code = ReadCurrent(nullptr, nullptr);
      if (code == ecEndOfFile || code == ecRecordDeleted) continue;  // the filter rejects it
      if (code != ecOk) break;
      if (search.Evaluate() == TDsFilterResult::True) return answer = ecOk;
    }
    return answer;
  }

  GoBeforeFirst();
  while (ReadNext(nullptr, nullptr) == ecOk) {
    if (search.Evaluate() == TDsFilterResult::True) {
      answer = ecOk;
      break;
    }
  }
  return answer;
}
