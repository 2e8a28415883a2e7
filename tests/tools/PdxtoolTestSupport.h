// Helpers of the pdxtool tests: running the tool, reading its JSON output, remaking a table's
// definition, header fields, and the list of the corpus's tables.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestSupport.h"

namespace pdxtooltest {

using Json = nlohmann::ordered_json;

// Runs the pdxtool executable with the arguments, `input` on its standard input.
testsupport::RunResult Pdxtool(const std::vector<std::string>& args, const std::string& input = {});

// `pdxtool info --json` of the table; a failure fails the test and gives null.
Json TableInfo(const std::string& path);
// The arguments of `pdxtool create` that make `file` a table with the same fields, level, block
// size and language driver as the one `info` describes.
std::vector<std::string> CreateCommand(const Json& info, const std::string& file);

// Little-endian header fields read from the file: the record count (0x06) and the last
// autoincrement value (0x49).
std::uint32_t HeaderRecordCount(const std::string& path);
std::uint32_t HeaderAutoIncValue(const std::string& path);

// Copies the table and the files beside it of the same name (.px, .mb) into `dir`; answers the
// copy's path.
std::string CopyTable(const std::filesystem::path& table, const testsupport::TempDir& dir);

// One JSON value per line; a line that does not parse fails the test and gives null.
std::vector<Json> ParseJsonLines(const std::string& text);

// Strict base64 (standard alphabet, padding); none when the text is not well formed.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

// Compares two outputs line by line and reports only the first line that differs, so that a
// large dump does not flood the log.
void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what);

// Unicode characters of a UTF-8 text.
std::size_t CodePoints(std::string_view utf8);

// The corpus's tables, as paths below the corpus folder, in the order its README lists them.
const std::vector<std::string>& CorpusTables();
bool IsEncryptedTable(const std::string& table);

// A parameter name for gtest made from a table path.
std::string ParamName(const std::string& table);

}  // namespace pdxtooltest
