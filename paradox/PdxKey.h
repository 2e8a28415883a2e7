// TPdxKey: the key of a keyed Paradox table (its first k fields, which lie at the start of every
// record) and the order it gives records. Numbers, dates, logical values and BCD are stored so
// that their bytes compare as their values do (blank first); text compares up to its terminator,
// by byte for the "ascii" sort orders and by the collation of its characters for the others.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <unicode/coll.h>

#include "engine/DsTypes.h"

class TPdxHeader;

class TPdxKey {
 public:
  TPdxKey();
  ~TPdxKey();
  TPdxKey(const TPdxKey&) = delete;
  TPdxKey& operator=(const TPdxKey&) = delete;

  // Takes the header's first `keyFields` fields; `fromFile` translates the table's text to
  // Windows-1251 for the collation. ecOk, or ecInvalidFieldType when a key field's type cannot be
  // ordered (blobs, unknown types).
  TEngineCode Init(TPdxHeader& header, int keyFields, const std::uint8_t* fromFile);
  // Bytes of the key at the start of a record.
  int Size() const { return size_; }
  // <0, 0, >0 as the record (or key) at `a` comes before, with or after the one at `b`.
  int Compare(const std::uint8_t* a, const std::uint8_t* b) const;

  // Whether a sort-order byte orders text by byte (the "ascii" orders) rather than by collation.
  static bool IsByteOrder(std::uint8_t sortOrder);

 private:
  struct TPart {
    int Offset;
    int Width;
    bool Text;
  };
  int CompareText(const std::uint8_t* a, const std::uint8_t* b, int width) const;

  std::vector<TPart> parts_;
  int size_ = 0;
  const std::uint8_t* fromFile_ = nullptr;
  std::unique_ptr<icu::Collator> collator_;  // null for the byte orders
};
