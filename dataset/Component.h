// TComponent: a named part of a module. It knows its owner, takes part in the owner's loading
// (properties applied from a stored form take effect when loading completes) and tells the
// components that asked for it when it is destroyed. An owner does not free its components:
// they are members or owned elsewhere.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TComponent* Owner() const { return owner_; }

  // While loading, setters that would open or connect only record the wish.
  bool IsLoading() const { return loading_; }
  bool IsDestroying() const { return destroying_; }
  // Called on the owner around the application of its stored form. EndLoading runs Loaded on
  // every component in creation order, then on the owner; an error there propagates.
  void BeginLoading();
  void EndLoading();

  // `other` is told through Notification(this, opRemove) when this component is destroyed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

 protected:
  virtual void Loaded() {}
  virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) {}
  void MarkDestroying() { destroying_ = true; }

 private:
  std::string name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool loading_ = false;
  bool destroying_ = false;
};

// The application's handler for an exception that cannot propagate (a failure inside a
// destructor, or one the dataset framework hands on). By default it is dropped; the program
// installs a handler that shows the message.
using TExceptionHandler = std::function<void(const std::exception&)>;
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
void HandleApplicationException(const std::exception& e);
