// The definition of a new table from `pdxtool create`'s field definitions FIELD:TYPE[:SIZE],
// checked against what the Paradox format and the chosen level can hold, so that every refusal
// names the field and the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "paradox/DsCP.h"
#include "paradox/PdxTableDef.h"

// The longest field name Paradox accepts.
constexpr std::size_t kMaxFieldNameLength = 25;

// The letter of a Paradox field type code (A, D, S, I, $, N, L, M, B, F, O, G, T, @, +, #, Y),
// the one `create` takes for it, or "?" for a code the format does not define.
const char* PdxTypeLetter(std::uint8_t typeByte);

// Fills `def` from the field definitions (UTF-8, as given) for a table of `level`, blocks of
// `blockSizeK` K and names in `codePage`. Answers none, or why no table can be made of them.
std::optional<std::string> BuildTableDef(const std::vector<std::string>& columns, int level,
                                         int blockSizeK, CP_TYPE codePage, TPdxTableDef& def);

// Keys `def` on its first `keyFields` fields (given as `columns`): none, or why it cannot be
// (more key fields than fields, a blob field in the key).
std::optional<std::string> SetTableKey(const std::vector<std::string>& columns, int keyFields,
                                       TPdxTableDef& def);
