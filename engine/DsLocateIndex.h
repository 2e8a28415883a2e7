// TDsLocateIndex: the key searches' index of one cursor. For each list of key fields (and way of
// comparing text) that a search has used, it holds the hash of every live record's key values in
// the form the search compares them, with the record's number, sorted by hash and then by number:
// the records a search can find are among those whose hash equals the keys' hash, in table
// order. It also holds where each cached run of records starts (a bookmark per block), so that a
// candidate is reached without walking the table.
//
// The index answers only which records to try; the search still reads each candidate and tests it
// with its own expression and the cursor's filter, so a hash collision costs a read, never a wrong
// answer.
//
// Memory: 8 bytes per live record for each key list in use, plus 4 bytes and one bookmark per
// cached run of records (one Paradox data block: 16 bytes).
//
// Life: built by the first search over a key list; emptied by every write through the cursor and
// by a code-page change, and built again by the next search. A change of filter keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/DsTypes.h"
#include "filter/DsDbToken.h"

class TDsCustomField;
class TDsCustomHandle;
class TDsDbParser;

// How a key search compares text, which decides the form in which text keys are hashed.
enum class TDsKeyText : std::uint8_t {
  Exact,   // byte for byte (case counts)
  Upper,   // whole texts without regard to case: the locale's upper case
  Folded,  // patterns without regard to case: the Windows-1251 folding table
};

// The comparable form of a value: its class (text, number, date, time, truth value) and a hash.
// Values of different classes are compared by converting one of them, which the index does not
// model; a search whose key and field classes differ scans instead.
enum class TDsKeyClass : std::uint8_t { None, Text, Number, Date, Time, Truth };
TDsKeyClass KeyClassOf(TDsTokenKind kind);

class TDsLocateIndex {
 public:
  struct TEntry {
    std::uint32_t Hash;
    std::int32_t Record;
    bool operator<(const TEntry& o) const {
      return Hash != o.Hash ? Hash < o.Hash : Record < o.Record;
    }
  };
  // Candidates in ascending record order.
  struct TSpan {
    const TEntry* Begin = nullptr;
    const TEntry* End = nullptr;
  };

  explicit TDsLocateIndex(TDsCustomHandle& cursor);
  ~TDsLocateIndex();
  TDsLocateIndex(const TDsLocateIndex&) = delete;
  TDsLocateIndex& operator=(const TDsLocateIndex&) = delete;

  // The records, in table order, whose key values may equal `keys` (compared as `text` says) and
  // so the records a search must try; false when the index cannot answer (the table could not be
  // read through, or a key's class differs from its field's) and the search must scan. `parser`
  // decodes field values as the search does; `fields` are the key fields in the search's order.
  bool Candidates(TDsDbParser& parser, const std::vector<TDsCustomField*>& fields,
                  const std::vector<TDsToken>& keys, TDsKeyText text, TSpan& records);
  // Puts the cursor on record n, loading its block directly when the index knows where it lies.
  TEngineCode GoToRecord(std::int32_t n);
  void Clear();

 private:
  struct TKeyList;
  TKeyList* Find(const std::vector<TDsCustomField*>& fields, TDsKeyText text);
  // Walks every live record, ignoring the cursor's filter; null when the walk fails.
  std::unique_ptr<TKeyList> Build(TDsDbParser& parser, const std::vector<TDsCustomField*>& fields,
                                  TDsKeyText text);

  TDsCustomHandle& cursor_;
  std::vector<std::unique_ptr<TKeyList>> lists_;
  // Where each run of records the cache held during the last build starts.
  std::vector<std::int32_t> runFirst_;
  std::vector<std::uint8_t> runBookmarks_;
};
