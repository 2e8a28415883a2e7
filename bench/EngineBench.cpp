// The engine at 100 000 and 1 000 000 records of one generated table: the file read as it lies,
// the cursor's open and its scan, decoding every field, pxlib decoding the same file, filtered
// scans, the dataset's scan, and pdxtool's dump and import as separate processes, with their
// default threads and on one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// paradox.h declares its functions without C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include "bench/BenchSupport.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

namespace {

std::int32_t Records(const benchmark::State& state) {
  return static_cast<std::int32_t>(state.range(0));
}

void CountRecords(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(perIteration * state.iterations());
}

void BM_RawRead(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  std::vector<char> buffer(64 * 1024);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0) bytes += got;
    close(fd);
  }
  state.SetBytesProcessed(bytes);
}

TPdxHandle* OpenTable(benchmark::State& state, const std::string& path) {
  TPdxHandle* cursor = nullptr;
  if (PdxOpenTable(path, true, false, nullptr, cursor) != 0) state.SkipWithError("cannot open");
  return cursor;
}

// Opening alone: the open checks the whole block chain, so it reads every block once.
void BM_CursorOpen(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  for (auto _ : state) {
    TPdxHandle* cursor = OpenTable(state, path);
    PdxCloseTable(cursor);
  }
}

void BM_CursorScan(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  std::int64_t seen = 0;
  for (auto _ : state) {
    TPdxHandle* cursor = OpenTable(state, path);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
    while (PdxGetNextRecord(cursor, image.data(), nullptr) == 0) ++seen;
    PdxCloseTable(cursor);
  }
  if (seen != Records(state) * state.iterations()) state.SkipWithError("records missing");
  CountRecords(state, Records(state));
}

void BM_DecodeScan(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  for (auto _ : state) {
    TPdxHandle* cursor = OpenTable(state, path);
    const int fields = static_cast<int>(cursor->Header->FieldCount());
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
    char value[256];
    while (PdxGetNextRecord(cursor, image.data(), nullptr) == 0) {
      for (int f = 1; f <= fields; ++f) {
        bool blank = false;
        PdxGetField(cursor, f, image.data(), value, blank);
        benchmark::DoNotOptimize(value);
      }
    }
    PdxCloseTable(cursor);
  }
  CountRecords(state, Records(state));
}

// Every field of every record through pxlib's own record reading and field decoding.
void BM_PxlibDecodeScan(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  for (auto _ : state) {
    pxdoc_t* doc = PX_new();
    if (PX_open_file(doc, path.c_str()) < 0) {
      state.SkipWithError("pxlib cannot open");
      break;
    }
    const int fields = PX_get_num_fields(doc);
    const int records = PX_get_num_records(doc);
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    for (int r = 0; r < records; ++r) {
      if (!PX_get_record(doc, r, record.data())) break;
      char* data = record.data();
      for (int f = 0; f < fields; ++f) {
        const pxfield_t* field = PX_get_field(doc, f);
        switch (field->px_ftype) {
          case pxfAlpha: {
            char* text = nullptr;
            if (PX_get_data_alpha(doc, data, field->px_flen, &text) > 0) doc->free(doc, text);
            break;
          }
          case pxfShort: {
            short v;
            PX_get_data_short(doc, data, field->px_flen, &v);
            benchmark::DoNotOptimize(v);
            break;
          }
          case pxfLogical: {
            char v;
            PX_get_data_byte(doc, data, field->px_flen, &v);
            benchmark::DoNotOptimize(v);
            break;
          }
          case pxfNumber:
          case pxfTimestamp: {
            double v;
            PX_get_data_double(doc, data, field->px_flen, &v);
            benchmark::DoNotOptimize(v);
            break;
          }
          default: {
            long v;
            PX_get_data_long(doc, data, field->px_flen, &v);
            benchmark::DoNotOptimize(v);
            break;
          }
        }
        data += field->px_flen;
      }
    }
    PX_close(doc);
    PX_delete(doc);
  }
  CountRecords(state, Records(state));
}

void BM_FilterScan(benchmark::State& state, const char* filter) {
  const std::string path = bench::GeneratedTable(Records(state));
  std::int64_t accepted = 0;
  for (auto _ : state) {
    TPdxHandle* cursor = OpenTable(state, path);
    PdxSetFilter(cursor, filter, 0);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
    while (PdxGetNextRecord(cursor, image.data(), nullptr) == 0) ++accepted;
    PdxCloseTable(cursor);
  }
  if (accepted == 0) state.SkipWithError("the filter accepted nothing");
  CountRecords(state, Records(state));
}

// The first key search of a cursor, which builds its index over the whole table whatever it
// finds: a search for a value of Range and one of Title, each on a cursor of its own.
void BM_FirstLocate(benchmark::State& state, const char* fields) {
  const std::string path = bench::GeneratedTable(Records(state));
  const Variant key = std::string(fields) == "Range" ? Variant(std::int32_t{-1})
                                                     : Variant(std::string("no such title"));
  for (auto _ : state) {
    TPdxHandle* cursor = OpenTable(state, path);
    const TEngineCode code = PdxLocate(cursor, fields, key, 0);
    if (code != ecOk && code != ecRecordNotFound) state.SkipWithError("the search failed");
    PdxCloseTable(cursor);
  }
  CountRecords(state, Records(state));
}

void BM_DatasetScan(benchmark::State& state) {
  const std::string path = bench::GeneratedTable(Records(state));
  const std::filesystem::path file(path);
  for (auto _ : state) {
    TDsDatabase db;
    db.SetDatabaseName(file.parent_path().string());
    TDsPdxTable table;
    table.SetDatabase(&db);
    table.SetTableName(file.stem().string());
    table.Open();
    TField& title = table.FieldByName("Title");
    TField& range = table.FieldByName("Range");
    TField& price = table.FieldByName("Price");
    for (table.First(); !table.Eof(); table.Next()) {
      benchmark::DoNotOptimize(title.AsString());
      benchmark::DoNotOptimize(range.AsInteger());
      benchmark::DoNotOptimize(price.AsFloat());
    }
    table.Close();
  }
  CountRecords(state, Records(state));
}

// pdxtool with its default threads (one per processor, at most 8), or with `jobs` threads.
void DumpJsonl(benchmark::State& state, const char* jobs) {
  const std::string path = bench::GeneratedTable(Records(state));
  std::vector<std::string> command = {PDXTOOL_PATH, "dump", "--format", "jsonl", path};
  if (jobs) command.insert(command.begin() + 2, {"--jobs", jobs});
  long peak = 0;
  for (auto _ : state) {
    const bench::TRunResult r = bench::RunMeasured(command);
    if (r.Status != 0) state.SkipWithError("pdxtool dump failed");
    peak = std::max(peak, r.PeakKiB);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  CountRecords(state, Records(state));
}

void Import(benchmark::State& state, const char* jobs) {
  const std::string jsonl = bench::GeneratedJsonl(Records(state));
  const std::string target = bench::DataDir() + "/import" + std::to_string(Records(state)) + ".db";
  std::vector<std::string> command = {PDXTOOL_PATH, "import", "--format", "jsonl", target};
  if (jobs) command.insert(command.begin() + 2, {"--jobs", jobs});
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::Run({PDXTOOL_PATH, "create", "--force", target, "Id:+", "Title:A:40", "Range:I",
                "Free:L", "Price:N", "Born:D", "At:T", "Stamp:@", "Small:S"});
    state.ResumeTiming();
    const bench::TRunResult r = bench::RunMeasured(command, jsonl);
    if (r.Status != 0) state.SkipWithError("pdxtool import failed");
    peak = std::max(peak, r.PeakKiB);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  CountRecords(state, Records(state));
}

void BM_DumpJsonl(benchmark::State& state) {
  DumpJsonl(state, nullptr);
}
void BM_DumpJsonlOneThread(benchmark::State& state) {
  DumpJsonl(state, "1");
}
void BM_Import(benchmark::State& state) {
  Import(state, nullptr);
}
void BM_ImportOneThread(benchmark::State& state) {
  Import(state, "1");
}

// «UPPER(Title)='ГОНКИ CHESS *'» in Windows-1251.
const char kUpperTitle[] = "UPPER(Title)='\xC3\xCE\xCD\xCA\xC8 CHESS *'";

}  // namespace

#define SIZES Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_RawRead)->SIZES;
BENCHMARK(BM_CursorOpen)->SIZES;
BENCHMARK(BM_CursorScan)->SIZES;
BENCHMARK(BM_DecodeScan)->SIZES;
BENCHMARK(BM_PxlibDecodeScan)->SIZES;
BENCHMARK_CAPTURE(BM_FilterScan, range, "range>0")->SIZES;
BENCHMARK_CAPTURE(BM_FilterScan, upper, kUpperTitle)->SIZES;
BENCHMARK_CAPTURE(BM_FirstLocate, range, "Range")->SIZES;
BENCHMARK_CAPTURE(BM_FirstLocate, title, "Title")->SIZES;
BENCHMARK(BM_DatasetScan)->SIZES;
BENCHMARK(BM_DumpJsonl)->SIZES;
BENCHMARK(BM_DumpJsonlOneThread)->SIZES;
BENCHMARK(BM_Import)->SIZES;
BENCHMARK(BM_ImportOneThread)->SIZES;

BENCHMARK_MAIN();
