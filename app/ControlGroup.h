// A group of run-time controls kept in parallel lists (entry i of each list belongs to the same
// menu item, card or label) with the id list beside them, and the one operation that empties
// them all.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// Record ids as decimal text, parallel to a list of controls.
using TIdList = std::vector<std::string>;

// Removes a run-time control. It may be the sender of the event being handled, so it is hidden
// at once and freed when control returns to the event loop.
void DestroyControl(QWidget* control);

class TControlGroup {
 public:
  // The lists stay the owner's; the group only empties them, so they must outlive it.
  template <typename... Lists>
  explicit TControlGroup(Lists&... lists) {
    (Add(lists), ...);
  }
  TControlGroup(const TControlGroup&) = delete;
  TControlGroup& operator=(const TControlGroup&) = delete;

  // Destroys every control of the group and empties every list, the ids too.
  void Clear() {
    for (const std::function<void()>& clear : clears_) clear();
  }

 private:
  template <typename Control>
  void Add(std::vector<Control*>& controls) {
    clears_.push_back([&controls] {
      for (Control* control : controls) DestroyControl(control);
      controls.clear();
    });
  }
  void Add(TIdList& ids) {
    clears_.push_back([&ids] { ids.clear(); });
  }

  std::vector<std::function<void()>> clears_;
};
