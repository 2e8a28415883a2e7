// TCustomConnection: the connection that datasets register with. Setting Connected runs the
// connect or disconnect sequence with its four events; while the owning module is loading, a
// request to connect is only recorded and carried out when loading completes.
#pragma once

#include <functional>
#include <vector>

#include "dataset/Component.h"

class TDataSet;

using TNotifyEvent = std::function<void(TComponent& sender)>;

class TCustomConnection : public TComponent {
 public:
  using TComponent::TComponent;
  ~TCustomConnection() override;

  bool Connected() const { return GetConnected(); }
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The registered datasets, in registration order.
  int DataSetCount() const { return static_cast<int>(clients_.size()); }
  TDataSet* DataSets(int index) const { return clients_.at(static_cast<std::size_t>(index)); }
  void RegisterClient(TDataSet* dataSet);
  void UnRegisterClient(TDataSet* dataSet);

  TNotifyEvent AfterConnect;
  TNotifyEvent AfterDisconnect;
  TNotifyEvent BeforeConnect;
  TNotifyEvent BeforeDisconnect;

 protected:
  virtual void DoConnect() {}
  virtual void DoDisconnect() {}
  virtual bool GetConnected() const = 0;
  void Loaded() override;

 private:
  void SendConnectEvent(bool connecting);

  std::vector<TDataSet*> clients_;
  bool streamedConnected_ = false;
};
