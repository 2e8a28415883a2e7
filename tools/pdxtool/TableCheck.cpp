#include "tools/pdxtool/TableCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "engine/DsErrors.h"
#include "engine/DsFile.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxBlobHandle.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/RawHeader.h"

namespace {

constexpr int kBlockHeaderSize = 6;
constexpr std::uint32_t kReferenceSize = 10;
constexpr std::uint8_t kOwnBlobBlock = 2;
constexpr std::uint8_t kSharedBlobBlock = 3;
constexpr std::uint8_t kFreeBlobBlock = 4;
constexpr std::uint32_t kOwnBlockIndex = 0xFF;
constexpr int kEntryTable = 12;  // a shared block's entries, 5 bytes each, start here
constexpr int kEntrySize = 5;

class TChecker {
 public:
  TChecker(const std::string& path, const TCheckReport& report) : path_(path), report_(report) {}

  int Run(const std::string& codePageChoice) {
    if (TEngineCode rc = ReadRawHeader(path_, header_)) {
      Problem("header", EngineMessage(rc));
      return problems_;
    }
    if (!file_.Open(path_, fmOpenRead | fmShareDenyNone)) {
      Problem("table", EngineMessage(ecCannotOpenFile));
      return problems_;
    }
    // An encrypted table's blocks cannot be read, not even their links: only its header is
    // checked.
    TFileFault fault;
    TOpenTable table(fault);
    const TEngineCode rc = table.Open(path_, ChooseCodePage(codePageChoice, path_).Member);
    if (rc == ecTableCrypted) return problems_;
    CheckChain();
    if (rc != ecOk) {
      // A fault of the chain, already reported, also keeps the engine from opening it.
      if (problems_ == 0) Problem(FaultPlace(fault), WithReason(EngineMessage(rc), fault));
      return problems_;
    }
    CheckRecords(table);
    CheckKey(table.Cursor());
    return problems_;
  }

 private:
  void Problem(const std::string& place, const std::string& message) {
    ++problems_;
    report_(place, message);
  }

  static std::string Block(int n) { return "block " + std::to_string(n); }

  // "table", or the companion file a failure of the table's was about.
  std::string FaultPlace(const TFileFault& fault) const {
    return fault.Path.empty() || fault.Path == path_ ? "table" : fault.Path;
  }

  // Walks the chain from the header's first block, as a reader would, without trusting it.
  void CheckChain() {
    const std::int64_t size = file_.Size();
    const int blockSize = header_.BlockSize;
    const std::int64_t inFile =
        blockSize > 0 && size > header_.HeaderSize ? (size - header_.HeaderSize) / blockSize : 0;
    if (header_.FileBlocks > inFile) {
      Problem("header", "counts " + std::to_string(header_.FileBlocks) +
                            " blocks, but the file holds " + std::to_string(inFile));
    }
    const int capacity =
        header_.RecordSize > 0 ? (blockSize - kBlockHeaderSize) / header_.RecordSize : 0;
    const int blocks = static_cast<int>(std::min<std::int64_t>(header_.FileBlocks, inFile));
    std::vector<bool> seen(static_cast<std::size_t>(blocks) + 1);
    std::int64_t records = 0;
    int used = 0, previous = 0;
    for (int n = header_.FirstBlock; n != 0;) {
      if (n < 1 || n > blocks) {
        Problem(previous ? Block(previous) : "header",
                "links to block " + std::to_string(n) + ", outside the file");
        return;
      }
      if (seen[static_cast<std::size_t>(n)]) {
        Problem(Block(previous), "links back to block " + std::to_string(n) + ": the chain loops");
        return;
      }
      seen[static_cast<std::size_t>(n)] = true;
      std::uint8_t b[kBlockHeaderSize];
      if (!file_.Seek(header_.HeaderSize + static_cast<std::int64_t>(n - 1) * blockSize) ||
          file_.Read(b, sizeof b) != kBlockHeaderSize) {
        Problem(Block(n), EngineMessage(ecCannotReadFile));
        return;
      }
      if (GetLE16(b + 2) != previous) {
        Problem(Block(n), "names block " + std::to_string(GetLE16(b + 2)) +
                              " as the one before it, but block " + std::to_string(previous) +
                              " leads to it");
      }
      const int offset = static_cast<std::int16_t>(GetLE16(b + 4));
      const int count = header_.RecordSize > 0 ? offset / header_.RecordSize + 1 : 0;
      if (offset < -header_.RecordSize || offset % std::max<int>(header_.RecordSize, 1) != 0 ||
          count > capacity) {
        Problem(Block(n), "its record offset " + std::to_string(offset) +
                              " is not one of a record in the block");
      } else {
        records += count;
      }
      ++used;
      previous = n;
      n = GetLE16(b);
    }
    if (previous != header_.LastBlock) {
      Problem("header", "names block " + std::to_string(header_.LastBlock) +
                            " as the last, but the chain ends at block " +
                            std::to_string(previous));
    }
    if (used != header_.UsedBlocks) {
      Problem("header", "counts " + std::to_string(header_.UsedBlocks) +
                            " used blocks, but the chain holds " + std::to_string(used));
    }
    if (records != header_.RecordCount) {
      Problem("header", "counts " + std::to_string(header_.RecordCount) +
                            " records, but the chain holds " + std::to_string(records));
    }
  }

  // A keyed table's records must be in key order and its ".px" must list their blocks. A key
  // of a type without an order cannot be checked; that is no fault of the table.
  void CheckKey(TPdxHandle* cursor) {
    if (!cursor->PdxHeader()->IsKeyed()) return;
    if (!cursor->PxFileHandle.IsOpen()) {
      Problem("primary index", "the table is keyed, but its .px file is missing");
      return;
    }
    const TEngineCode rc = cursor->CheckPrimaryIndex();
    if (rc != ecOk && rc != ecInvalidFieldType) Problem("primary index", EngineMessage(rc));
  }

  // Reads every blob of every record whole, and looks at the ".mb" block each one names.
  void CheckRecords(TOpenTable& table) {
    TPdxHandle* cursor = table.Cursor();
    std::vector<std::uint8_t> record = table.RecordBuffer();
    std::vector<std::uint8_t> buffer(1 << 16);
    std::int64_t number = 0;
    TEngineCode rc;
    while ((rc = PdxGetNextRecord(cursor, record.data(), nullptr)) == ecOk) {
      ++number;
      auto& fields = cursor->Header->Fields;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!IsBlobFieldType(BaseFieldType(fields[i]->GetFieldType()))) continue;
        const std::string place = "record " + std::to_string(number) + ", field '" +
                                  Win1251ToUtf8(fields[i]->GetName()) + "'";
        CheckBlob(cursor, *fields[i], static_cast<int>(i) + 1, record.data(), buffer, place);
      }
    }
    if (rc != ecEndOfFile) Problem("record " + std::to_string(number + 1), EngineMessage(rc));
  }

  void CheckBlob(TPdxHandle* cursor, TDsCustomField& field, int fieldNumber,
                 const std::uint8_t* record, std::vector<std::uint8_t>& buffer,
                 const std::string& place) {
    // The reference's own fields first: the engine's reader would only say it cannot read.
    const std::uint8_t* reference = record + field.FieldOffset + field.GetSize() - kReferenceSize;
    const std::uint32_t size = GetLE32(reference + 4);
    if (size <= field.GetSize() - kReferenceSize) return;  // held in the record's leader
    if (!BlobBlockIsLive(cursor, GetLE32(reference), place)) return;
    for (std::uint32_t offset = 0; offset < size;) {
      std::uint32_t got = 0;
      const std::uint32_t want =
          std::min<std::uint32_t>(static_cast<std::uint32_t>(buffer.size()), size - offset);
      TEngineCode rc = PdxGetBlob(cursor, record, fieldNumber, offset, want, buffer.data(), got);
      if (rc == ecOk && got != want) rc = ecCannotReadFile;
      if (rc != ecOk) {
        Problem(place, "its " + std::to_string(size) + "-byte blob cannot be read at byte " +
                           std::to_string(offset) + ": " + EngineMessage(rc));
        return;
      }
      offset += got;
    }
  }

  // The ".mb" block a reference's locator names must lie inside the file and be of the kind the
  // locator says: a block of its own (index 0xFF), or a shared block whose entry is in use.
  bool BlobBlockIsLive(TPdxHandle* cursor, std::uint32_t locator, const std::string& place) {
    TDsFile& mb = cursor->BlobReader->MbFileHandle;
    const std::int64_t size = mb.IsOpen() ? mb.Size() : -1;
    if (size < 0) {
      Problem(place, "refers to the .mb file, which does not open");
      return false;
    }
    const std::int64_t block = locator & ~0xFFu;
    const std::uint32_t index = locator & 0xFFu;
    const std::string at = "refers to .mb offset " + std::to_string(block);
    std::uint8_t type = 0;
    if (block == 0 || block >= size || !mb.Seek(block) || mb.Read(&type, 1) != 1) {
      Problem(place, at + ", past the .mb's end (" + std::to_string(size) + " bytes)");
      return false;
    }
    if (type == kFreeBlobBlock) {
      Problem(place, at + ", a freed block");
      return false;
    }
    const bool shared = index != kOwnBlockIndex;
    if (type != (shared ? kSharedBlobBlock : kOwnBlobBlock)) {
      Problem(place, at + " as a " + (shared ? "shared block" : "block of its own") +
                         ", but the block there is of type " + std::to_string(type));
      return false;
    }
    std::uint8_t start = 0;
    if (shared && (!mb.Seek(block + kEntryTable + kEntrySize * static_cast<std::int64_t>(index)) ||
                   mb.Read(&start, 1) != 1 || start == 0)) {
      Problem(place, at + ", entry " + std::to_string(index) + " of a shared block, which is free");
      return false;
    }
    return true;
  }

  const std::string& path_;
  const TCheckReport& report_;
  TRawHeader header_;
  TDsFile file_;
  int problems_ = 0;
};

}  // namespace

int CheckTable(const std::string& path, const std::string& codePageChoice,
               const TCheckReport& report) {
  return TChecker(path, report).Run(codePageChoice);
}
