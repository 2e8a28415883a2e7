#include "tools/pdxtool/TableInfo.h"

#include <algorithm>
#include <cstdio>

#include "engine/DsConsts.h"
#include "engine/Win1251.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/JsonText.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/TableDefinition.h"
#include "tools/pdxtool/TableText.h"

namespace {

struct TInfo {
  TRawHeader Header;
  std::vector<std::string> Names;  // UTF-8
  std::string Driver;              // UTF-8
  bool Encrypted = false;
  std::vector<std::string> Companions;  // the files beside the table that belong to it
};

bool IsKeyed(const TRawHeader& h) {
  return h.FileType == 0 && h.KeyFields > 0;
}

std::string FileTypeText(const TRawHeader& h) {
  if (h.FileType == 0) return "0 (keyed)";
  if (h.FileType == 2) return "2 (unkeyed)";
  return std::to_string(h.FileType);
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The primary index, blob file and validity checks, then any secondary indexes, by name.
std::vector<std::string> CompanionFiles(const std::string& path) {
  std::vector<std::string> found;
  for (const char* ext : {".px", ".mb", ".val"}) {
    const std::string companion = PdxCompanionPath(path, ext);
    if (std::FILE* f = std::fopen(companion.c_str(), "rb")) {
      std::fclose(f);
      found.push_back(FileName(companion));
    }
  }
  for (const std::string& index : PdxSecondaryIndexFiles(path)) found.push_back(FileName(index));
  return found;
}

std::string KeyText(const TInfo& info) {
  const int k = IsKeyed(info.Header) ? info.Header.KeyFields : 0;
  if (k == 0) return "none";
  std::string text;
  for (int i = 0; i < k && i < static_cast<int>(info.Names.size()); ++i)
    text += (i > 0 ? ", " : "") + info.Names[static_cast<std::size_t>(i)];
  return text;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// Characters of a UTF-8 text, for lining up columns.
std::size_t Width(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

void PutText(const std::string& path, const TInfo& info, TOutput& out) {
  const TRawHeader& h = info.Header;
  char line[256];
  auto row = [&](const char* label, const std::string& value) {
    out.Put(Padded(label, 17) + value + "\n");
  };
  row("File:", path);
  std::snprintf(line, sizeof line, "%u (class %d)", h.FileVersion, h.VersionClass);
  row("Version:", line);
  row("Block size:", std::to_string(h.BlockSize) + " bytes");
  row("Records:", std::to_string(h.RecordCount));
  row("Record size:", std::to_string(h.RecordSize) + " bytes");
  row("Header size:", std::to_string(h.HeaderSize) + " bytes");
  row("Used blocks:", std::to_string(h.UsedBlocks));
  row("File blocks:", std::to_string(h.FileBlocks));
  row("Language driver:", info.Driver.empty() ? "(none)" : info.Driver);
  row("Encrypted:", info.Encrypted ? "yes (the records cannot be read)" : "no");
  row("File type:", FileTypeText(h));
  row("Key fields:", KeyText(info));
  row("Companions:", Joined(info.Companions));
  row("Fields:", std::to_string(h.Fields.size()));

  std::size_t nameWidth = 4;
  for (const auto& name : info.Names) nameWidth = std::max(nameWidth, Width(name));
  out.Put("    #  " + Padded("Name", nameWidth) + "  Type  Size  Places\n");
  for (std::size_t i = 0; i < h.Fields.size(); ++i) {
    const TRawField& f = h.Fields[i];
    std::snprintf(line, sizeof line, "%5zu  ", i + 1);
    out.Put(line);
    out.Put(Padded(info.Names[i], nameWidth));
    std::snprintf(line, sizeof line, "  %-4s  %4u  %6u\n", PdxTypeLetter(f.TypeByte), f.SizeByte,
                  f.Places);
    out.Put(line);
  }
}

void PutJson(const std::string& path, const TInfo& info, TOutput& out) {
  const TRawHeader& h = info.Header;
  std::string j = "{\"file\":" + JsonString(path);
  j += ",\"version\":" + std::to_string(h.FileVersion);
  j += ",\"version_class\":" + std::to_string(h.VersionClass);
  j += ",\"block_size\":" + std::to_string(h.BlockSize);
  j += ",\"record_count\":" + std::to_string(h.RecordCount);
  j += ",\"record_size\":" + std::to_string(h.RecordSize);
  j += ",\"header_size\":" + std::to_string(h.HeaderSize);
  j += ",\"used_blocks\":" + std::to_string(h.UsedBlocks);
  j += ",\"file_blocks\":" + std::to_string(h.FileBlocks);
  j += ",\"language_driver\":" + (info.Driver.empty() ? "null" : JsonString(info.Driver));
  j += ",\"encrypted\":";
  j += info.Encrypted ? "true" : "false";
  j += ",\"file_type\":" + std::to_string(h.FileType);
  j += ",\"key_fields\":[";
  for (int i = 0; IsKeyed(h) && i < h.KeyFields && i < static_cast<int>(info.Names.size()); ++i)
    j += (i > 0 ? "," : "") + JsonString(info.Names[static_cast<std::size_t>(i)]);
  j += "],\"companion_files\":[";
  for (std::size_t i = 0; i < info.Companions.size(); ++i)
    j += (i > 0 ? "," : "") + JsonString(info.Companions[i]);
  j += "],\"fields\":[";
  for (std::size_t i = 0; i < h.Fields.size(); ++i) {
    const TRawField& f = h.Fields[i];
    if (i > 0) j += ',';
    j += "{\"name\":" + JsonString(info.Names[i]);
    j += ",\"type\":" + JsonString(PdxTypeLetter(f.TypeByte));
    j += ",\"type_code\":" + std::to_string(f.TypeByte);
    j += ",\"size\":" + std::to_string(f.SizeByte);
    j += ",\"places\":" + std::to_string(f.Places) + "}";
  }
  j += "]}\n";
  out.Put(j);
}

}  // namespace

TEngineCode ShowTableInfo(const std::string& path, CP_TYPE codePage, TTableText& text, bool json,
                          TOutput& out, TFileFault& fault) {
  TInfo info;
  {
    // The engine decides whether the file is a table it can read; a table it refuses only for
    // its password is still shown.
    TOpenTable table(fault);
    const TEngineCode rc = table.Open(path, codePage);
    if (rc != ecOk && rc != ecTableCrypted) return rc;
    info.Encrypted = rc == ecTableCrypted;
  }
  if (TEngineCode rc = ReadRawHeader(path, info.Header)) return rc;
  for (const auto& f : info.Header.Fields) info.Names.push_back(text.Read(f.Name));
  // The driver name is plain ASCII in every driver list; it is shown as stored.
  info.Driver = Win1251ToUtf8(info.Header.LanguageDriver);
  info.Companions = CompanionFiles(path);
  if (json) {
    PutJson(path, info, out);
  } else {
    PutText(path, info, out);
  }
  return ecOk;
}
