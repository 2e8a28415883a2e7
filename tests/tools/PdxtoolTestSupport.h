// Helpers of the pdxtool tests: running the tool, reading its JSON output, and the list of the
// corpus's tables.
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

// Runs the pdxtool executable with the arguments.
testsupport::RunResult Pdxtool(const std::vector<std::string>& args);

// One JSON value per line; a line that does not parse fails the test and gives null.
std::vector<Json> ParseJsonLines(const std::string& text);

// Strict base64 (standard alphabet, padding); none when the text is not well formed.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

// Unicode characters of a UTF-8 text.
std::size_t CodePoints(std::string_view utf8);

// The corpus's tables, as paths below the corpus folder, in the order its README lists them.
const std::vector<std::string>& CorpusTables();
bool IsEncryptedTable(const std::string& table);

// A parameter name for gtest made from a table path.
std::string ParamName(const std::string& table);

}  // namespace pdxtooltest
