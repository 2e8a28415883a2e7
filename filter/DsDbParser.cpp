#include "filter/DsDbParser.h"

// Placeholder until the filter language lands: every non-empty text is invalid.
TDsDbParser::TDsDbParser(TDsCustomHandle* cursor) : cursor_(cursor) {}
TDsDbParser::~TDsDbParser() = default;

void TDsDbParser::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  tokenized_ = false;
}

void TDsDbParser::Tokenize() { tokenized_ = true; }

TDsFilterResult TDsDbParser::Evaluate() {
  if (!tokenized_) Tokenize();
  (void)cursor_;
  return TDsFilterResult::Invalid;
}
