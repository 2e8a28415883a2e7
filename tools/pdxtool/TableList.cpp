#include "tools/pdxtool/TableList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/DsConsts.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/TextCodec.h"
#include "tools/pdxtool/JsonText.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/TableFiles.h"
#include "tools/pdxtool/TableText.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ".px", ".mb", ".val", and the secondary indexes ".xnn"/".ynn" (nn hexadecimal).
bool IsCompanionExtension(const std::string& lower) {
  if (lower == ".px" || lower == ".mb" || lower == ".val") return true;
  return lower.size() == 4 && (lower[1] == 'x' || lower[1] == 'y') &&
         std::isxdigit(static_cast<unsigned char>(lower[2])) &&
         std::isxdigit(static_cast<unsigned char>(lower[3]));
}

struct TListed {
  std::string Name;
  std::string Problem;  // why the header could not be read
  TRawHeader Header;
  std::vector<std::string> KeyFields;  // UTF-8
  std::vector<std::string> Companions;
};

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

void PutJson(const std::vector<TListed>& tables, TOutput& out) {
  out.Put("[");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const TListed& t = tables[i];
    std::string j = i > 0 ? ",\n{" : "\n{";
    j += "\"name\":" + JsonString(t.Name);
    if (!t.Problem.empty()) {
      j += ",\"error\":" + JsonString(t.Problem);
    } else {
      j += ",\"record_count\":" + std::to_string(t.Header.RecordCount);
      j += ",\"field_count\":" + std::to_string(t.Header.Fields.size());
      j += ",\"language_driver\":" + JsonString(t.Header.LanguageDriver);
      j += ",\"key_fields\":[";
      for (std::size_t k = 0; k < t.KeyFields.size(); ++k) {
        j += (k > 0 ? "," : "") + JsonString(t.KeyFields[k]);
      }
      j += "]";
    }
    j += ",\"companions\":[";
    for (std::size_t c = 0; c < t.Companions.size(); ++c) {
      j += (c > 0 ? "," : "") + JsonString(t.Companions[c]);
    }
    j += "]}";
    out.Put(j);
  }
  out.Put(tables.empty() ? "]\n" : "\n]\n");
}

void PutText(const std::vector<TListed>& tables, TOutput& out) {
  std::vector<std::vector<std::string>> rows = {
      {"Name", "Records", "Fields", "Driver", "Key", "Companions"}};
  for (const TListed& t : tables) {
    if (!t.Problem.empty()) {
      rows.push_back({t.Name, "-", "-", t.Problem, "", Joined(t.Companions, " ")});
    } else {
      rows.push_back(
          {t.Name, std::to_string(t.Header.RecordCount), std::to_string(t.Header.Fields.size()),
           t.Header.LanguageDriver.empty() ? "(none)" : t.Header.LanguageDriver,
           t.KeyFields.empty() ? "-" : Joined(t.KeyFields, ","), Joined(t.Companions, " ")});
    }
  }
  auto width = [](const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::vector<std::size_t> widths(rows[0].size());
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - width(row[c]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.Put(line + "\n");
  }
}

}  // namespace

std::vector<std::string> CompanionFiles(const std::string& path) {
  const fs::path table(path);
  const std::string stem = Lower(table.stem().string());
  std::vector<std::string> found;
  std::error_code ec;
  const fs::path dir = table.has_parent_path() ? table.parent_path() : fs::path(".");
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (Lower(p.stem().string()) == stem && IsCompanionExtension(Lower(p.extension().string())))
      found.push_back(p.extension().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool ListTables(const std::string& dir, const std::string& codePageChoice, bool json,
                TOutput& out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  std::vector<TListed> tables;
  for (const auto& path : TablesIn(dir)) {
    TListed t;
    t.Name = fs::path(path).filename().string();
    if (TEngineCode rc = ReadRawHeader(path, t.Header)) t.Problem = EngineMessage(rc);
    std::string error;
    auto codec = TTextCodec::Open(ChooseCodePage(codePageChoice, path).Charset, error);
    const auto keys = std::min<std::size_t>(t.Header.KeyFields, t.Header.Fields.size());
    for (std::size_t k = 0; codec && k < keys; ++k) {
      std::string name;
      TTextLoss loss;
      codec->Decode(t.Header.Fields[k].Name, name, loss);
      t.KeyFields.push_back(name);
    }
    t.Companions = CompanionFiles(path);
    tables.push_back(std::move(t));
  }
  if (json) {
    PutJson(tables, out);
  } else {
    PutText(tables, out);
  }
  return true;
}
