#include "tests/interop/PxlibTable.h"

// paradox.h declares its functions without C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <climits>
#include <cstdlib>
#include <cstring>

namespace interop {

namespace {

void CollectMessage(pxdoc_t*, int type, const char* message, void* data) {
  auto* messages = static_cast<std::string*>(data);
  *messages += "pxlib (" + std::to_string(type) + "): " + message + "\n";
}

// A pxlib document whose errors and warnings go to `messages`.
struct PxDoc {
  explicit PxDoc(std::string& messages)
      : doc(PX_new3(CollectMessage, nullptr, nullptr, nullptr, &messages)) {}
  ~PxDoc() {
    Close();
    if (doc) PX_delete(doc);
  }
  // Closing writes what pxlib still holds of a table it writes.
  void Close() {
    if (open) PX_close(doc);
    open = false;
  }
  PxDoc(const PxDoc&) = delete;
  PxDoc& operator=(const PxDoc&) = delete;
  pxdoc_t* doc;
  bool open = false;
};

char PxType(Kind kind) {
  switch (kind) {
    case Kind::Alpha:
      return pxfAlpha;
    case Kind::Date:
      return pxfDate;
    case Kind::Short:
      return pxfShort;
    case Kind::Long:
      return pxfLong;
    case Kind::Currency:
      return pxfCurrency;
    case Kind::Number:
      return pxfNumber;
    case Kind::Logical:
      return pxfLogical;
    case Kind::Time:
      return pxfTime;
    case Kind::Timestamp:
      return pxfTimestamp;
    case Kind::AutoInc:
      return pxfAutoInc;
    case Kind::BCD:
      return pxfBCD;
    case Kind::Bytes:
      return pxfBytes;
  }
  return 0;
}

bool KindOf(char pxType, Kind& kind) {
  static const Kind kinds[] = {Kind::Alpha,     Kind::Date,    Kind::Short,   Kind::Long,
                               Kind::Currency,  Kind::Number,  Kind::Logical, Kind::Time,
                               Kind::Timestamp, Kind::AutoInc, Kind::BCD,     Kind::Bytes};
  for (const Kind k : kinds)
    if (PxType(k) == pxType) {
      kind = k;
      return true;
    }
  return false;
}

void PutCell(pxdoc_t* px, char* data, const Column& column, const Value& value) {
  const int width = SlotWidth(column);
  switch (column.kind) {
    case Kind::Alpha: {
      std::string text = std::get<std::string>(value);
      PX_put_data_alpha(px, data, width, text.data());
      break;
    }
    case Kind::Bytes: {
      std::string bytes = std::get<std::string>(value);
      PX_put_data_bytes(px, data, width, bytes.data());
      break;
    }
    case Kind::BCD: {
      std::string text = std::get<std::string>(value);
      PX_put_data_bcd(px, data, column.size, text.data());
      break;
    }
    case Kind::Short:
      PX_put_data_short(px, data, width, static_cast<short>(std::get<std::int64_t>(value)));
      break;
    case Kind::Logical:
      PX_put_data_byte(px, data, width, static_cast<char>(std::get<std::int64_t>(value)));
      break;
    case Kind::Date:
    case Kind::Long:
    case Kind::Time:
    case Kind::AutoInc:
      PX_put_data_long(px, data, width, static_cast<int>(std::get<std::int64_t>(value)));
      break;
    case Kind::Currency:
    case Kind::Number:
    case Kind::Timestamp:
      PX_put_data_double(px, data, width, std::get<double>(value));
      break;
  }
}

// A string that pxlib allocated, freed as its manual asks.
struct PxString {
  PxString(pxdoc_t* px) : px(px) {}
  ~PxString() {
    if (text) px->free(px, text);
  }
  pxdoc_t* px;
  char* text = nullptr;
};

// The value of one field slot as pxlib's PX_get_data_* functions decode it; they answer 0 for
// a null value, 1 for a value and -1 for an error.
Cell TakeCell(pxdoc_t* px, char* data, const Column& column, bool& failed) {
  const int width = SlotWidth(column);
  int got = -1;
  Cell cell;
  switch (column.kind) {
    case Kind::Date:
    case Kind::Long:
    case Kind::Time:
    case Kind::AutoInc: {
      long v = 0;
      got = PX_get_data_long(px, data, width, &v);
      // pxlib's reading of the blank slot 00 00 00 00.
      if (v == INT_MIN) got = 0;
      cell.emplace(static_cast<std::int64_t>(v));
      break;
    }
    case Kind::Short: {
      short v = 0;
      got = PX_get_data_short(px, data, width, &v);
      cell.emplace(static_cast<std::int64_t>(v));
      break;
    }
    case Kind::Logical: {
      char v = 0;
      got = PX_get_data_byte(px, data, width, &v);
      cell.emplace(static_cast<std::int64_t>(v));
      break;
    }
    case Kind::Currency:
    case Kind::Number:
    case Kind::Timestamp: {
      double v = 0;
      got = PX_get_data_double(px, data, width, &v);
      cell.emplace(v);
      break;
    }
    case Kind::Alpha: {
      PxString v(px);
      got = PX_get_data_alpha(px, data, width, &v.text);
      if (got > 0) cell.emplace(std::string(v.text));
      break;
    }
    case Kind::Bytes: {
      PxString v(px);
      got = PX_get_data_bytes(px, data, width, &v.text);
      if (got > 0) cell.emplace(std::string(v.text, static_cast<std::size_t>(width)));
      break;
    }
    case Kind::BCD: {
      PxString v(px);
      got = PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(data), column.size, &v.text);
      if (got > 0) cell.emplace(CanonicalDecimal(v.text, column.size));
      break;
    }
  }
  failed = got < 0;
  return got > 0 ? cell : Cell();
}

}  // namespace

std::string PxWrite(const std::string& path, const std::vector<Column>& columns,
                    const std::vector<Row>& rows, int version, const std::vector<int>& deletions) {
  std::string messages;
  PxDoc px(messages);
  if (!px.doc) return "PX_new3 failed";
  // pxlib frees the field list and the names with the document.
  auto* fields = static_cast<pxfield_t*>(std::calloc(columns.size(), sizeof(pxfield_t)));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    fields[i].px_fname = PX_strdup(px.doc, columns[i].name.c_str());
    fields[i].px_ftype = PxType(columns[i].kind);
    fields[i].px_flen = SlotWidth(columns[i]);
    fields[i].px_fdc = columns[i].kind == Kind::BCD ? columns[i].size : 0;
  }
  if (PX_create_file(px.doc, fields, static_cast<int>(columns.size()), path.c_str(),
                     pxfFileTypNonIndexDB) < 0)
    return "PX_create_file failed\n" + messages;
  px.open = true;
  px.doc->px_head->px_fileversion = version;

  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px.doc)));
  for (const Row& row : rows) {
    std::fill(record.begin(), record.end(), 0);
    char* data = record.data();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (row[c]) PutCell(px.doc, data, columns[c], *row[c]);
      data += SlotWidth(columns[c]);
    }
    if (PX_put_record(px.doc, record.data()) < 0) return "PX_put_record failed\n" + messages;
  }
  for (const int position : deletions)
    if (PX_delete_record(px.doc, position) < 0)
      return "PX_delete_record " + std::to_string(position) + " failed\n" + messages;
  px.Close();
  return messages;
}

std::string PxWriteMemos(const std::string& path, bool formatted, int slotWidth,
                         const std::vector<std::string>& values) {
  std::string messages;
  PxDoc px(messages);
  if (!px.doc) return "PX_new3 failed";
  const char memoType = formatted ? pxfFmtMemoBLOb : pxfMemoBLOb;
  auto* fields = static_cast<pxfield_t*>(std::calloc(2, sizeof(pxfield_t)));
  fields[0] = {PX_strdup(px.doc, "Id"), pxfLong, 4, 0};
  fields[1] = {PX_strdup(px.doc, "Note"), memoType, slotWidth, 0};
  if (PX_create_file(px.doc, fields, 2, path.c_str(), pxfFileTypNonIndexDB) < 0)
    return "PX_create_file failed\n" + messages;
  px.open = true;
  px.doc->px_head->px_fileversion = 70;
  std::string blobPath = path.substr(0, path.find_last_of('.')) + ".mb";
  if (PX_set_blob_file(px.doc, blobPath.c_str()) < 0) return "PX_set_blob_file failed\n" + messages;
  for (std::size_t r = 0; r < values.size(); ++r) {
    pxval_t id{}, note{};
    id.type = pxfLong;
    id.value.lval = static_cast<long>(r + 1);
    std::string text = values[r];
    note.type = memoType;
    note.value.str.val = text.data();
    note.value.str.len = static_cast<int>(text.size());
    pxval_t* record[] = {&id, &note};
    if (PX_insert_record(px.doc, record) < 0) return "PX_insert_record failed\n" + messages;
  }
  px.Close();
  return messages;
}

namespace {

// Reads the table, through its primary index when `indexPath` is given. With `skipOthers`,
// columns of kinds that are not compared (blobs) are passed over instead of refused.
std::string ReadTable(const std::string& path, const std::string* indexPath, bool skipOthers,
                      Table& table) {
  table = {};
  std::string messages;
  PxDoc px(messages);
  if (!px.doc) return "PX_new3 failed";
  if (PX_open_file(px.doc, path.c_str()) < 0) return "PX_open_file failed\n" + messages;
  px.open = true;
  PxDoc index(messages);
  if (indexPath) {
    if (!index.doc) return "PX_new3 failed";
    if (PX_open_file(index.doc, indexPath->c_str()) < 0)
      return "PX_open_file of the index failed\n" + messages;
    index.open = true;
    if (PX_read_primary_index(index.doc) < 0) return "PX_read_primary_index failed\n" + messages;
    if (PX_add_primary_index(px.doc, index.doc) < 0)
      return "PX_add_primary_index failed\n" + messages;
  }
  const int fieldCount = PX_get_num_fields(px.doc);
  std::vector<int> offsets;  // of each compared column in the record
  int offset = 0;
  for (int i = 0; i < fieldCount; ++i) {
    const pxfield_t* field = PX_get_field(px.doc, i);
    Column column{field->px_fname, Kind::Alpha, 0};
    const int width = field->px_flen;
    if (!KindOf(field->px_ftype, column.kind)) {
      if (!skipOthers)
        return "field " + column.name + " of type " + std::to_string(field->px_ftype) +
               " is not compared";
      offset += width;
      continue;
    }
    if (column.kind == Kind::Alpha || column.kind == Kind::Bytes) column.size = field->px_flen;
    if (column.kind == Kind::BCD) column.size = field->px_fdc;
    table.columns.push_back(column);
    offsets.push_back(offset);
    offset += SlotWidth(column);
  }
  const int records = PX_get_num_records(px.doc);
  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px.doc)));
  for (int r = 0; r < records; ++r) {
    if (!PX_get_record(px.doc, r, record.data()))
      return "PX_get_record " + std::to_string(r) + " failed\n" + messages;
    Row row;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      bool failed = false;
      const Column& column = table.columns[c];
      row.push_back(TakeCell(px.doc, record.data() + offsets[c], column, failed));
      if (failed) return "record " + std::to_string(r) + ": " + column.name + " does not decode";
    }
    table.rows.push_back(std::move(row));
  }
  return messages;
}

}  // namespace

std::string PxRead(const std::string& path, Table& table) {
  return ReadTable(path, nullptr, /*skipOthers=*/false, table);
}

std::string PxReadIndexed(const std::string& path, const std::string& indexPath, Table& table) {
  return ReadTable(path, &indexPath, /*skipOthers=*/true, table);
}

std::string PxReadComparable(const std::string& path, Table& table) {
  return ReadTable(path, nullptr, /*skipOthers=*/true, table);
}

std::string PxReadAlpha(const std::string& path, const std::string& name,
                        std::vector<std::string>& values) {
  values.clear();
  std::string messages;
  PxDoc px(messages);
  if (!px.doc) return "PX_new3 failed";
  if (PX_open_file(px.doc, path.c_str()) < 0) return "PX_open_file failed\n" + messages;
  px.open = true;
  int offset = -1, width = 0;
  for (int i = 0, at = 0; i < PX_get_num_fields(px.doc); ++i) {
    const pxfield_t* field = PX_get_field(px.doc, i);
    if (name == field->px_fname) {
      offset = at;
      width = field->px_flen;
    }
    at += field->px_flen;
  }
  if (offset < 0) return "no field " + name;
  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px.doc)));
  for (int r = 0; r < PX_get_num_records(px.doc); ++r) {
    if (!PX_get_record(px.doc, r, record.data()))
      return "PX_get_record " + std::to_string(r) + " failed\n" + messages;
    PxString v(px.doc);
    const int got = PX_get_data_alpha(px.doc, record.data() + offset, width, &v.text);
    if (got < 0) return "record " + std::to_string(r) + ": " + name + " does not decode";
    values.push_back(got > 0 ? std::string(v.text) : std::string());
  }
  return messages;
}

namespace {

// A value made by pxlib's make functions, freed with its document.
template <typename Make>
pxval_t Made(Make make) {
  pxdoc_t* px = PX_new();
  pxval_t* value = make(px);
  const pxval_t copy = *value;
  FREE_PXVAL(px, value);
  PX_delete(px);
  return copy;
}

}  // namespace

long PxMakeDate(int year, int month, int day) {
  return Made([&](pxdoc_t* px) { return PX_make_date(px, year, month, day); }).value.lval;
}

long PxMakeTime(int hour, int minute, int second) {
  return Made([&](pxdoc_t* px) { return PX_make_time(px, hour, minute, second); }).value.lval;
}

double PxMakeTimestamp(int year, int month, int day, int hour, int minute, int second) {
  return Made([&](pxdoc_t* px) {
           return PX_make_timestamp(px, year, month, day, hour, minute, second);
         })
      .value.dval;
}

std::string PxDateText(long dayNumber) {
  pxdoc_t* px = PX_new();
  char* text = PX_date2string(px, dayNumber, "Y-m-d");
  std::string result = text ? text : "";
  if (text) px->free(px, text);
  PX_delete(px);
  return result;
}

}  // namespace interop
