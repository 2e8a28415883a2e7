#include "paradox/PdxKey.h"

#include <cstring>
#include <string>

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include "engine/DsConsts.h"
#include "engine/Win1251.h"
#include "paradox/DsCP.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHeader.h"

namespace {

// Bytes up to the terminator, at most `width`.
int TextLength(const std::uint8_t* p, int width) {
  const void* nul = std::memchr(p, 0, static_cast<std::size_t>(width));
  return nul ? static_cast<int>(static_cast<const std::uint8_t*>(nul) - p) : width;
}

int CompareBytes(const std::uint8_t* a, int na, const std::uint8_t* b, int nb) {
  const int common = na < nb ? na : nb;
  if (int c = std::memcmp(a, b, static_cast<std::size_t>(common))) return c;
  return na - nb;
}

bool CanOrder(std::uint8_t type) {
  switch (type) {
    case pxfAlpha:
    case pxfDate:
    case pxfShort:
    case pxfLong:
    case pxfCurrency:
    case pxfNumber:
    case pxfLogical:
    case pxfTime:
    case pxfTimestamp:
    case pxfAutoInc:
    case pxfBCD:
    case pxfBytes:
      return true;
    default:
      return false;
  }
}

}  // namespace

TPdxKey::TPdxKey() = default;
TPdxKey::~TPdxKey() = default;

bool TPdxKey::IsByteOrder(std::uint8_t sortOrder) {
  return sortOrder == SortOrderByte(Paradox_ascii) || sortOrder == SortOrderByte(ascii_ANSI) ||
         sortOrder == SortOrderByte(Pdox_ascii_Japan);
}

TEngineCode TPdxKey::Init(TPdxHeader& header, int keyFields, const std::uint8_t* fromFile) {
  parts_.clear();
  size_ = 0;
  fromFile_ = fromFile;
  if (keyFields > header.FieldCount()) return ecInvalidFieldType;
  bool anyText = false;
  for (int i = 0; i < keyFields; ++i) {
    auto* field = static_cast<TPdxField*>(header.FieldByIndex(i));
    if (!CanOrder(field->TypeByte)) return ecInvalidFieldType;
    const bool text = field->TypeByte == pxfAlpha;
    anyText = anyText || text;
    parts_.push_back({field->FieldOffset, field->GetSize(), text});
    size_ = field->FieldOffset + field->GetSize();
  }
  collator_.reset();
  if (anyText && !IsByteOrder(header.Image[0x29])) {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) collator_.reset();
    else collator_->setStrength(icu::Collator::TERTIARY);
  }
  return ecOk;
}

int TPdxKey::CompareText(const std::uint8_t* a, const std::uint8_t* b, int width) const {
  const int na = TextLength(a, width);
  const int nb = TextLength(b, width);
  if (collator_) {
    icu::UnicodeString ua, ub;
    for (int i = 0; i < na; ++i) ua.append(static_cast<UChar>(Win1251Char(fromFile_[a[i]])));
    for (int i = 0; i < nb; ++i) ub.append(static_cast<UChar>(Win1251Char(fromFile_[b[i]])));
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator_->compare(ua, ub, status);
    // Texts the collation holds equal still differ as keys when their bytes differ.
    if (U_SUCCESS(status) && r != UCOL_EQUAL) return r;
  }
  return CompareBytes(a, na, b, nb);
}

int TPdxKey::Compare(const std::uint8_t* a, const std::uint8_t* b) const {
  for (const TPart& part : parts_) {
    const int c = part.Text ? CompareText(a + part.Offset, b + part.Offset, part.Width)
                            : std::memcmp(a + part.Offset, b + part.Offset,
                                          static_cast<std::size_t>(part.Width));
    if (c != 0) return c;
  }
  return 0;
}
