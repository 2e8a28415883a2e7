#include "dataset/BlobFields.h"

#include "dataset/DataSet.h"
#include "dataset/Stream.h"

std::string TBlobField::AsString() const {
  std::unique_ptr<TStream> stream =
      CheckDataSet().CreateBlobStream(const_cast<TBlobField*>(this), TBlobStreamMode::bmRead);
  std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
  bytes.resize(static_cast<std::size_t>(
      stream->Read(bytes.data(), static_cast<std::int32_t>(bytes.size()))));
  return bytes;
}

Variant TBlobField::AsVariant() const {
  if (IsNull()) return {};
  return Variant(AsString());
}

void TBlobField::SetAsString(const std::string& value) {
  std::unique_ptr<TStream> stream = CheckDataSet().CreateBlobStream(this, TBlobStreamMode::bmWrite);
  stream->Write(value.data(), static_cast<std::int32_t>(value.size()));
}

void TBlobField::LoadFromStream(TStream& source) {
  std::unique_ptr<TStream> stream = CheckDataSet().CreateBlobStream(this, TBlobStreamMode::bmWrite);
  char piece[8192];
  while (const std::int32_t n = source.Read(piece, sizeof piece)) stream->Write(piece, n);
}
