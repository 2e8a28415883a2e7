// Blob field objects: binary blobs, memos, graphics and formatted memos. Their values are read
// through the dataset's blob stream (the record holds only a reference to the blob).
#pragma once

#include "dataset/Field.h"

class TStream;

class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* owner = nullptr, TFieldType dataType = ftBlob)
      : TField(owner, dataType) {}

  int DataSize() const override { return 0; }
  // The whole blob; memos are Windows-1251 text.
  std::string AsString() const override;
  Variant AsVariant() const override;
  // Replace the value through a writing stream; it is stored when the record is posted.
  void SetAsString(const std::string& value) override;
  // The rest of `source`, from its position on, as the whole value.
  void LoadFromStream(TStream& source);
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftMemo) {}
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TComponent* owner = nullptr) : TBlobField(owner, ftGraphic) {}
};

class TFmtMemoField : public TBlobField {
 public:
  explicit TFmtMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftFmtMemo) {}
};
