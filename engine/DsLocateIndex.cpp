#include "engine/DsLocateIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsLocale.h"
#include "engine/DsWildcard.h"
#include "filter/DsDbParser.h"
#include "filter/DsDbValue.h"

namespace {

using TEntry = TDsLocateIndex::TEntry;

// FNV-1a, 32 bits: collisions only cost a candidate read.
void Mix(std::uint32_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
}

// Adds one value in the form the search's "=" compares it. Numbers of every kind compare as
// doubles, and 0 equals -0. False when the value can equal nothing (not a number).
bool MixValue(std::uint32_t& h, const TDsValue& v, TDsKeyText text) {
  const TDsKeyClass c = KeyClassOf(v.Kind);
  Mix(h, &c, 1);
  switch (c) {
    case TDsKeyClass::Text: {
      char form[kMaxTokenString];
      const std::string_view chars = v.Text();
      const auto length = static_cast<std::uint8_t>(chars.size());
      std::memcpy(form, chars.data(), length);
      if (text == TDsKeyText::Upper) TDsLocale::UpperCaseInPlace(form, length);
      if (text == TDsKeyText::Folded)
        for (std::size_t i = 0; i < length; ++i)
          form[i] = static_cast<char>(FoldChar1251(static_cast<std::uint8_t>(form[i])));
      Mix(h, &length, 1);
      Mix(h, form, length);
      return true;
    }
    case TDsKeyClass::Number:
    case TDsKeyClass::Date:
    case TDsKeyClass::Time: {
      double d = v.Kind == tkInteger ? v.Integer : v.Float;
      if (std::isnan(d)) return false;
      if (d == 0) d = 0;
      Mix(h, &d, sizeof d);
      return true;
    }
    case TDsKeyClass::Truth: {
      const std::uint8_t b = v.Boolean ? 1 : 0;
      Mix(h, &b, 1);
      return true;
    }
    case TDsKeyClass::None:
      return false;
  }
  return false;
}

constexpr std::uint32_t kHashSeed = 2166136261u;

// Orders entries made in ascending record order by hash, keeping that order among equal hashes:
// two stable counting passes of 16 bits each.
void SortByHash(std::vector<TEntry>& entries) {
  std::vector<TEntry> other(entries.size());
  for (int shift : {0, 16}) {
    std::vector<std::size_t> start(65537, 0);
    for (const TEntry& e : entries) ++start[((e.Hash >> shift) & 0xFFFF) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    for (const TEntry& e : entries) other[start[(e.Hash >> shift) & 0xFFFF]++] = e;
    entries.swap(other);
  }
}

// Lets every live record through the cursor's reads while the index is built.
class TFilterPause {
 public:
  explicit TFilterPause(bool& paused) : paused_(paused) { paused_ = true; }
  ~TFilterPause() { paused_ = false; }
  TFilterPause(const TFilterPause&) = delete;
  TFilterPause& operator=(const TFilterPause&) = delete;

 private:
  bool& paused_;
};

}  // namespace

TDsKeyClass KeyClassOf(TDsTokenKind kind) {
  switch (kind) {
    case tkString:
      return TDsKeyClass::Text;
    case tkInteger:
    case tkFloat:
      return TDsKeyClass::Number;
    case tkDate:
    case tkDateTime:
      return TDsKeyClass::Date;
    case tkTime:
      return TDsKeyClass::Time;
    case tkBoolean:
      return TDsKeyClass::Truth;
    default:
      return TDsKeyClass::None;
  }
}

struct TDsLocateIndex::TKeyList {
  std::vector<TDsCustomField*> Fields;
  TDsKeyText Text = TDsKeyText::Exact;
  bool Usable = false;                // false: the table could not be read through
  std::vector<TDsKeyClass> Classes;   // each field's class, None while no record was seen
  std::vector<TEntry> Entries;
};

TDsLocateIndex::TDsLocateIndex(TDsCustomHandle& cursor) : cursor_(cursor) {}
TDsLocateIndex::~TDsLocateIndex() = default;

void TDsLocateIndex::Clear() {
  lists_.clear();
  runFirst_.clear();
  runBookmarks_.clear();
}

TDsLocateIndex::TKeyList* TDsLocateIndex::Find(const std::vector<TDsCustomField*>& fields,
                                               TDsKeyText text) {
  for (auto& list : lists_)
    if (list->Fields == fields && list->Text == text) return list.get();
  return nullptr;
}

std::unique_ptr<TDsLocateIndex::TKeyList> TDsLocateIndex::Build(
    TDsDbParser& parser, const std::vector<TDsCustomField*>& fields, TDsKeyText text) {
  auto list = std::make_unique<TKeyList>();
  list->Fields = fields;
  list->Text = text;
  list->Classes.assign(fields.size(), TDsKeyClass::None);
  runFirst_.clear();
  runBookmarks_.clear();
  const auto bookmarkSize = static_cast<std::size_t>(cursor_.BookmarkSize());
  std::vector<std::uint8_t> bookmark(bookmarkSize);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(std::max(cursor_.RecordSize(), 1)));
  // Each field asked once how it is read; texts decoded or translated go into `room`.
  std::vector<TDsDbParser::TFieldRead> reads;
  std::size_t widest = 0;
  for (TDsCustomField* field : fields) {
    reads.push_back(TDsDbParser::ReadingOf(field));
    widest = std::max<std::size_t>(widest, field->GetSize());
  }
  std::vector<char> room(widest + 1);
  list->Entries.reserve(static_cast<std::size_t>(std::max(cursor_.RecordCount(), 0)));

  TFilterPause pause(cursor_.FilterPaused);
  cursor_.GoBeforeFirst();
  std::int32_t runStart = 0;
  TEngineCode code;
  while ((code = cursor_.ReadNext(scratch.data(), nullptr)) == ecOk) {
    if (runFirst_.empty() || cursor_.CacheFirst != runStart) {
      runStart = cursor_.CacheFirst;
      cursor_.GetBookmark(bookmark.data());
      runFirst_.push_back(cursor_.Current);
      runBookmarks_.insert(runBookmarks_.end(), bookmark.begin(), bookmark.end());
    }
    std::uint32_t h = kHashSeed;
    bool comparable = true;
    for (std::size_t i = 0; i < reads.size(); ++i) {
      const TDsValue value = parser.ReadField(reads[i], false, room.data());
      const TDsKeyClass c = KeyClassOf(value.Kind);
      if (list->Classes[i] == TDsKeyClass::None) list->Classes[i] = c;
      if (c != list->Classes[i]) return list;  // a field of changing class: not indexable
      comparable = comparable && MixValue(h, value, text);
    }
    if (comparable) list->Entries.push_back({h, cursor_.Current});
  }
  if (code != ecEndOfFile) {
    runFirst_.clear();
    runBookmarks_.clear();
    list->Entries.clear();
    return list;
  }
  SortByHash(list->Entries);
  list->Entries.shrink_to_fit();
  list->Usable = true;
  return list;
}

bool TDsLocateIndex::Candidates(TDsDbParser& parser, const std::vector<TDsCustomField*>& fields,
                                const std::vector<TDsToken>& keys, TDsKeyText text,
                                TSpan& records) {
  records = {};
  TKeyList* list = Find(fields, text);
  if (list == nullptr) {
    lists_.push_back(Build(parser, fields, text));
    list = lists_.back().get();
  }
  if (!list->Usable) return false;
  std::uint32_t h = kHashSeed;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TDsKeyClass c = KeyClassOf(keys[i].Kind);
    // A field no record fills yet matches any class of key: there is no record to find.
    if (list->Classes[i] != TDsKeyClass::None && c != list->Classes[i]) return false;
    if (!MixValue(h, TDsValue::From(keys[i]), text)) return true;  // a key that equals nothing
  }
  const auto range = std::equal_range(list->Entries.begin(), list->Entries.end(), TEntry{h, 0},
                                      [](const TEntry& a, const TEntry& b) { return a.Hash < b.Hash; });
  records = {list->Entries.data() + (range.first - list->Entries.begin()),
             list->Entries.data() + (range.second - list->Entries.begin())};
  return true;
}

TEngineCode TDsLocateIndex::GoToRecord(std::int32_t n) {
  const auto after = std::upper_bound(runFirst_.begin(), runFirst_.end(), n);
  if (after != runFirst_.begin()) {
    const auto run = static_cast<std::size_t>(after - runFirst_.begin() - 1);
    const auto size = static_cast<std::size_t>(cursor_.BookmarkSize());
    if (!cursor_.IsCached(n) && runBookmarks_.size() >= (run + 1) * size)
      cursor_.SetBookmark(runBookmarks_.data() + run * size);
  }
  return cursor_.GoToRecord(n);
}
