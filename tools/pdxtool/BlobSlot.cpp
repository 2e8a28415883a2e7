#include "tools/pdxtool/BlobSlot.h"

#include <cstring>

#include "engine/DsCustomField.h"
#include "paradox/PdxHandle.h"

namespace {

constexpr std::size_t kReferenceSize = 10;

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

std::optional<std::string> PutBlob(TPdxHandle* cursor, int fieldNumber, std::uint8_t* record,
                                   const std::string& contents) {
  TDsCustomField& field = *cursor->Header->FieldByIndex(fieldNumber - 1);
  if (contents.empty()) return std::nullopt;
  const std::size_t leader = field.GetSize() - kReferenceSize;
  if (contents.size() > leader) {
    return "a value of " + std::to_string(contents.size()) +
           " bytes is longer than the field's leader of " + std::to_string(leader) +
           " bytes, and pdxtool cannot write blob files";
  }
  std::uint8_t* slot = record + field.FieldOffset;
  std::memcpy(slot, contents.data(), contents.size());
  const auto type = field.GetFieldType() & 0x7F;
  if (type == ftMemo || type == ftFmtMemo) cursor->ToFileCharset(slot, contents.size());
  // The reference: no blob file location, the length, modification number 0.
  Put32(slot + leader, 0);
  Put32(slot + leader + 4, static_cast<std::uint32_t>(contents.size()));
  return std::nullopt;
}
