// A whole blob value set into a record's blob slot: the leader holds the first bytes, the
// 10-byte reference after it the length (and, for a value longer than the leader, where the
// blob file holds it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TPdxHandle;

// Sets field `fieldNumber` (from 1, a blob field) of `record` to `contents`, memos given in
// Windows-1251. An empty value leaves the slot blank. Answers none, or why it cannot be stored.
std::optional<std::string> PutBlob(TPdxHandle* cursor, int fieldNumber, std::uint8_t* record,
                                   const std::string& contents);
