#include "dataset/Component.h"

#include <algorithm>

namespace {

TExceptionHandler& ApplicationHandler() {
  static TExceptionHandler handler;
  return handler;
}

void Remove(std::vector<TComponent*>& list, TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    owner_->components_.push_back(this);
    loading_ = owner_->loading_;
  }
}

TComponent::~TComponent() {
  destroying_ = true;
  // Each notified component may unsubscribe while it reacts, so work on a copy.
  const std::vector<TComponent*> notifies = freeNotifies_;
  for (TComponent* other : notifies) {
    Remove(other->freeNotifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  for (TComponent* child : components_) child->owner_ = nullptr;
  if (owner_ != nullptr) Remove(owner_->components_, this);
}

void TComponent::BeginLoading() {
  loading_ = true;
  for (TComponent* child : components_) child->loading_ = true;
}

void TComponent::EndLoading() {
  loading_ = false;
  for (TComponent* child : components_) child->loading_ = false;
  const std::vector<TComponent*> children = components_;
  for (TComponent* child : children) child->Loaded();
  Loaded();
}

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    other->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  Remove(freeNotifies_, other);
  Remove(other->freeNotifies_, this);
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  std::swap(ApplicationHandler(), handler);
  return handler;
}

void HandleApplicationException(const std::exception& e) {
  if (ApplicationHandler()) ApplicationHandler()(e);
}
