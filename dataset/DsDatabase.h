// TDsDatabase: names the folder that holds a set of Paradox tables; the table datasets register
// with it and take the folder, and its ReadOnly and Exclusive settings, when they open.
// Connecting opens no file: it checks that a folder name is set and makes the handle that
// carries it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/CustomConnection.h"

// The engine's database object: the folder name.
struct TDsDbHandle {
  std::string DatabaseName;
};

// (Sender, LoginParams). Kept for stored forms; the folder needs no login, so it never fires.
using TDatabaseLoginEvent =
    std::function<void(TComponent& sender, std::vector<std::string>& loginParams)>;

class TDsDatabase : public TCustomConnection {
 public:
  explicit TDsDatabase(TComponent* owner = nullptr);
  // Disconnects, which closes every registered table.
  ~TDsDatabase() override;

  const std::string& DatabaseName() const { return databaseName_; }
  // Open tables keep their files; the new folder applies to tables opened later.
  void SetDatabaseName(const std::string& value);
  bool Exclusive() const { return exclusive_; }
  bool ReadOnly() const { return readOnly_; }
  // A change disconnects first, closing every registered table.
  void SetExclusive(bool value);
  void SetReadOnly(bool value);
  const TDsDbHandle* Handle() const { return handle_.get(); }

  TDatabaseLoginEvent OnLogin;

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  bool GetConnected() const override { return handle_ != nullptr; }

 private:
  std::string databaseName_;
  std::unique_ptr<TDsDbHandle> handle_;
  bool readOnly_ = false;
  bool exclusive_ = false;
};
