// pxlib 0.6, an independent Paradox reader and writer, used as a black box through its public
// API (paradox.h and its manual pages). Only this header's source file includes paradox.h: its
// field type macros (pxfAlpha, ...) would otherwise collide with the engine's names.
//
// What pxlib does differently, and how these helpers account for it:
// - Its readers report an all-zero long, date, time or autoincrement slot, the format's blank,
//   as the value -2147483648 rather than as null; that value has no other encoding (its
//   flipped form is 00 00 00 00), so it is read here as blank.
// - PX_retrieve_record never reports a number, currency or timestamp as null (a blank slot
//   comes back as 0), so records are read with PX_get_record and decoded field by field with
//   the PX_get_data_* functions, which do.
// - A bytes value whose first byte is 0 is reported as null, whatever the other bytes hold; the
//   samples of these tests give bytes values a first byte other than 0.
// - PX_insert_record stores BCD values with the slot width in place of the decimal places, so
//   records are built with the PX_put_data_* functions and stored with PX_put_record.
// - It counts a block's records with the offset field taken as unsigned, so a chain holding an
//   empty block (offset field -record size, as its own deletions leave them too) makes it print
//   "Number of records counted in blocks does not match ..." on standard output, past the error
//   handler. It reads the records all the same when the empty block is inside the chain, but
//   not when the chain starts with it ("Trying to read data from file exceeds block boundary",
//   also on tables whose first block its own deletions emptied).
// - It writes file versions 5.0 and 7.0 (version bytes 11 and 12), chosen through the header
//   structure paradox.h publishes; asking for an older version gives a file that claims version
//   byte 11 without the header extension such files have.
// - It recodes text from the DOS code page in the header extension (0x6A), which the engine
//   writes as 0 in the tables it creates; so text is read here without an encoding, as bytes.
// - It writes blob files for memos only, and aborts on reading any blob.
#pragma once

#include <string>
#include <vector>

#include "tests/interop/InteropTable.h"

namespace interop {

// Creates `path` with pxlib at file version 50 or 70 and stores the rows in order; then
// deletes the records whose 0-based positions `deletions` lists, one after another (each
// position counted in the table as it is at that moment). Answers "" or what went wrong,
// pxlib's own messages included.
std::string PxWrite(const std::string& path, const std::vector<Column>& columns,
                    const std::vector<Row>& rows, int version,
                    const std::vector<int>& deletions = {});

// Creates `path` with pxlib at file version 70: a long "Id" (1, 2, ...) and a memo "Note"
// (formatted or plain) of the given slot width holding `values`, with its blob file beside it
// (pxlib writes blob files for memos only).
std::string PxWriteMemos(const std::string& path, bool formatted, int slotWidth,
                         const std::vector<std::string>& values);

// Reads the whole table. Answers "" or what went wrong; any error or warning that pxlib
// reports while reading counts as wrong.
std::string PxRead(const std::string& path, Table& table);

// Reads the alpha field `name` of every record of a table whose other fields may be of any
// type (blobs too: their slots are not decoded, since pxlib cannot read blobs). Answers "" or
// what went wrong, as PxRead does.
std::string PxReadAlpha(const std::string& path, const std::string& name,
                        std::vector<std::string>& values);

// Reads the whole table through its primary index `indexPath`, which pxlib first reads and
// checks against the table (PX_read_primary_index, PX_add_primary_index) and then uses to find
// every record by its block. Blob columns, which pxlib cannot read, are left out of `table`.
std::string PxReadIndexed(const std::string& path, const std::string& indexPath, Table& table);
// The same along the chain, without the index.
std::string PxReadComparable(const std::string& path, Table& table);

// pxlib's calendar: the day number of a date, milliseconds of a time and of a timestamp as
// PX_make_date, PX_make_time and PX_make_timestamp give them, and a day number as
// PX_date2string writes it ("Y-m-d").
long PxMakeDate(int year, int month, int day);
long PxMakeTime(int hour, int minute, int second);
double PxMakeTimestamp(int year, int month, int day, int hour, int minute, int second);
std::string PxDateText(long dayNumber);

}  // namespace interop
