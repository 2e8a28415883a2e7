#include "dataset/DsDatabase.h"

#include "dataset/DataSet.h"
#include "engine/DsConsts.h"
#include "engine/DsErrors.h"

TDsDatabase::TDsDatabase(TComponent* owner) : TCustomConnection(owner) {}

TDsDatabase::~TDsDatabase() {
  MarkDestroying();
  try {
    Close();
  } catch (const std::exception& e) {
    HandleApplicationException(e);
  }
}

void TDsDatabase::SetDatabaseName(const std::string& value) {
  if (value == databaseName_) return;
  databaseName_ = value;
  if (handle_) handle_->DatabaseName = value;
}

void TDsDatabase::SetExclusive(bool value) {
  if (value == exclusive_) return;
  Close();
  exclusive_ = value;
}

void TDsDatabase::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  Close();
  readOnly_ = value;
}

void TDsDatabase::DoConnect() {
  if (handle_) return;
  if (databaseName_.empty()) DatabaseError(SDatabaseNameMissing, Name());
  handle_ = std::make_unique<TDsDbHandle>(TDsDbHandle{databaseName_});
}

void TDsDatabase::DoDisconnect() {
  if (!handle_) return;
  for (int i = 0; i < DataSetCount(); ++i) DataSets(i)->Close();
  handle_.reset();
}
