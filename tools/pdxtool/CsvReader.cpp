#include "tools/pdxtool/CsvReader.h"

bool TCsvReader::ReadRow(std::vector<std::string>& cells, std::string& problem) {
  cells.clear();
  // Every line is a row: in a table of one field an empty line is a blank value. The text keeps
  // a CRLF's CR, which inside quotes belongs to the value.
  if (!std::getline(in_, text_)) {
    if (in_.bad()) problem = "standard input cannot be read";
    return false;
  }
  ++line_;
  rowLine_ = line_;

  std::size_t i = 0;
  for (;;) {
    cells.emplace_back();
    std::string& cell = cells.back();
    if (i < text_.size() && text_[i] == '"') {
      ++i;
      for (;;) {
        const std::size_t quote = text_.find('"', i);
        if (quote == std::string::npos) {
          // The quoted cell goes on over the line break; the break is part of the value.
          cell.append(text_, i);
          if (!std::getline(in_, text_)) {
            problem = "line " + std::to_string(rowLine_) + ": a quoted value without its end";
            return false;
          }
          ++line_;
          cell += '\n';
          i = 0;
          continue;
        }
        cell.append(text_, i, quote - i);
        i = quote + 1;
        if (i < text_.size() && text_[i] == '"') {
          cell += '"';
          ++i;
          continue;
        }
        break;
      }
      // The line end after a closing quote was a CRLF's CR.
      if (i + 1 == text_.size() && text_[i] == '\r') ++i;
      if (i < text_.size() && text_[i] != ',') {
        problem = "line " + std::to_string(line_) + ": text after a closing quote";
        return false;
      }
    } else {
      const std::size_t comma = text_.find(',', i);
      const std::size_t end = comma == std::string::npos ? text_.size() : comma;
      cell.assign(text_, i, end - i);
      if (comma == std::string::npos && !cell.empty() && cell.back() == '\r') cell.pop_back();
      if (cell.find('"') != std::string::npos) {
        problem = "line " + std::to_string(line_) + ": a quote inside an unquoted value";
        return false;
      }
      i = end;
    }
    if (i >= text_.size()) return true;
    ++i;  // the comma
  }
}

bool TCsvReader::Next(TInputRecord& record, std::string& problem) {
  if (!haveHeader_) {
    if (!ReadRow(header_, problem)) return false;
    haveHeader_ = true;
  }
  if (!ReadRow(cells_, problem)) return false;
  record.Line = rowLine_;
  record.NamesLine = 1;
  if (cells_.size() != header_.size()) {
    problem = "line " + std::to_string(rowLine_) + ": " + std::to_string(cells_.size()) +
              (cells_.size() == 1 ? " value" : " values") + " for " +
              std::to_string(header_.size()) + " columns";
    return false;
  }
  record.Names = header_;
  record.Values.resize(cells_.size());
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    TInputValue& v = record.Values[k];
    v.Kind = cells_[k].empty() ? TInputValue::TKind::Null : TInputValue::TKind::Text;
    v.Text.swap(cells_[k]);
  }
  return true;
}
