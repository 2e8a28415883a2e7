// One input value put into its field's slot of a record image, by the field's type, in the
// texts `dump` writes. A value that does not fit its field (text longer than the slot, a number
// out of range, a malformed date) is refused with the reason; the slot is then left as it was.
#pragma once

#include <optional>
#include <string>

#include "tools/pdxtool/RecordReader.h"
#include "tools/pdxtool/TableText.h"

class TPdxHandle;
class TDsCustomField;

// A value too long to show whole in a message is cut.
std::string QuotedValue(const std::string& text);

// Encodes `value` (not null) into `field`'s slot of `record`, texts converted by `text` into
// the table's bytes (the cursor must pass them untranslated). Blob and memo fields are not
// touched: their contents go to `blob`, to be set once every field of the record has been
// accepted; for a field of another type `blob` is room to work in, reused from value to value.
// An autoincrement value given is kept (1 and above); assigning one for a blank value is the
// caller's.
std::optional<std::string> EncodeField(TTableText& text, TDsCustomField& field,
                                       const TInputValue& value, std::uint8_t* record,
                                       std::string& blob);
