// Fixtures of the filter tests: a small table whose records are encoded through the engine's own
// field descriptors, read through the base cursor's navigation, and a fixed user locale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/DsCustomHandle.h"
#include "engine/DsLocale.h"
#include "filter/DsDbParser.h"

namespace filtertest {

struct TColumn {
  std::string Name;
  std::uint8_t PdxType;  // pxfAlpha, pxfLong, ...
  std::uint8_t Size;     // slot width; for BCD the decimal places
};

// A cell in the decoded form of its field; std::monostate leaves the field blank. Dates and
// times are day numbers and milliseconds (int32), timestamps milliseconds (double), logicals
// bool; a byte vector is any other decoded form (BCD, raw bytes) as it is.
using TCell = std::variant<std::monostate, std::string, std::int32_t, std::int16_t, double, bool,
                           std::vector<std::uint8_t>>;
using TRow = std::vector<TCell>;

// A table file of fixed-size records with no header, walked by TDsCustomHandle's own block cache.
class TFlatTable : public TDsCustomHandle {
 public:
  // Writes the file at `path` and opens it read-only.
  static std::unique_ptr<TFlatTable> Make(const std::string& path,
                                          const std::vector<TColumn>& columns,
                                          const std::vector<TRow>& rows, int cacheCapacity = 2);
  TFlatTable(const std::string& path, const std::vector<TColumn>& columns, std::int32_t count,
             int cacheCapacity);
  ~TFlatTable() override;

  std::int32_t DeletedCount() override { return 0; }
  std::int32_t RecordCount() override { return count_; }
  std::int32_t RecordSize() override { return recordSize_; }
  std::uint8_t RecordStatus(const std::uint8_t*) override { return 0; }
  TEngineCode WriteStatus(std::uint8_t) override { return 0; }
  void SetImageStatus(std::uint8_t*, std::uint8_t) override {}

  // Reads record n (from 1) so that it is the current image.
  void ReadRecord(std::int32_t n);

 private:
  std::int32_t count_;
  std::int32_t recordSize_ = 0;
};

// One record image of `columns` with the cells encoded by the engine's Paradox descriptors.
std::vector<std::uint8_t> EncodeRecord(const std::vector<TColumn>& columns, const TRow& row);

// A Paradox table file (version 12, 1K blocks) holding `rows`, `perBlock` records to a block.
void WritePdxTable(const std::string& path, const std::vector<TColumn>& columns,
                   const std::vector<TRow>& rows, std::size_t perBlock = 3);

// A value or token in short text: "invalid", "null", "true", "int 3", "float 1.5", "'abc'",
// "date 46377", "time 0.4375", "datetime 46377.5".
std::string Describe(const TDsToken& token);
// The token list without its closing tkNone: "field(Firm) = int 3".
std::string DescribeTokens(const TDsDbParser& parser);

// The locale the tests assume (day.month.year, "." decimals, ICU root order); the previous one
// comes back when the scope ends.
class TLocaleScope {
 public:
  explicit TLocaleScope(TDsLocaleSettings settings = Defaults());
  ~TLocaleScope();
  static TDsLocaleSettings Defaults();

 private:
  TDsLocaleSettings saved_;
};

}  // namespace filtertest
