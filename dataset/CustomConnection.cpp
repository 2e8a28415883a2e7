#include "dataset/CustomConnection.h"

#include <algorithm>

#include "dataset/DataSet.h"

TCustomConnection::~TCustomConnection() {
  // Datasets still registered forget this connection (through the free notification).
  clients_.clear();
}

void TCustomConnection::SetConnected(bool value) {
  // Only the wish to connect waits for loading to complete; a disconnect before then (a flag
  // that changes) finds nothing connected and must not cancel it.
  if (IsLoading() && value) {
    streamedConnected_ = true;
    return;
  }
  if (value == GetConnected()) return;
  if (value) {
    if (BeforeConnect) BeforeConnect(*this);
    DoConnect();
    SendConnectEvent(true);
    if (AfterConnect) AfterConnect(*this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(*this);
    SendConnectEvent(false);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(*this);
  }
}

void TCustomConnection::RegisterClient(TDataSet* dataSet) {
  if (std::find(clients_.begin(), clients_.end(), dataSet) == clients_.end())
    clients_.push_back(dataSet);
}

void TCustomConnection::UnRegisterClient(TDataSet* dataSet) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), dataSet), clients_.end());
}

void TCustomConnection::Loaded() {
  if (streamedConnected_) {
    streamedConnected_ = false;
    SetConnected(true);
  }
}

void TCustomConnection::SendConnectEvent(bool connecting) {
  const std::vector<TDataSet*> clients = clients_;
  for (TDataSet* dataSet : clients) dataSet->DataEvent(TDataEvent::deConnectChange, connecting);
}
