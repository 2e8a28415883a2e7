#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxTableDef.h"

namespace fuzz {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantir-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

std::string ScratchFile(const std::string& name) {
  return ScratchDir() + "/" + name;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
}

void CreateScratchTable(const std::string& path, bool blobs) {
  TPdxTableDef def;
  def.BlockSizeUnits = 1;
  def.Fields = {
      {"Id", ftAutoInc, 0},      {"Title", ftString, 24},   {"Firm", ftInteger, 0},
      {"Small", ftSmallint, 0},  {"Free", ftBoolean, 0},    {"Price", ftCurrency, 0},
      {"Rate", ftFloat, 0},      {"Day", ftDate, 0},        {"At", ftTime, 0},
      {"Stamp", ftDateTime, 0},  {"Amount", ftBCD, 2},      {"Raw", ftBytes, 6},
      {"Memo", ftMemo, 20},      {"Picture", ftGraphic, 14},
  };
  if (!blobs) def.Fields.resize(def.Fields.size() - 2);
  RemoveFile(path);
  RemoveFile(path.substr(0, path.size() - 3) + ".mb");
  std::array<std::uint8_t, kOpenDescriptorSize> parameters{};
  parameters[0] = 1;  // create
  parameters[kOpenDescriptorCodePage] = ascii_ANSI;
  TPdxHandle* cursor = nullptr;
  if (PdxOpenTable(path, false, true, parameters.data(), cursor, &def) != ecOk) std::abort();
  PdxCloseTable(cursor);
}

}  // namespace fuzz
