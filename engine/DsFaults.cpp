#include "engine/DsFaults.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace DsFaults {
namespace {

std::atomic<bool> armed{false};
std::atomic<std::int64_t> calls{0};
TMode mode = TMode::Fail;
std::int64_t allowed = 0;

#ifdef PDX_FAULT_EXIT_HOOK
// The N of PDX_FAULT_EXIT_AT, or 0 when it is not set.
std::int64_t ExitAt() {
  static const std::int64_t n = [] {
    const char* text = std::getenv("PDX_FAULT_EXIT_AT");
    return text ? std::atoll(text) : 0;
  }();
  return n;
}
#endif

}  // namespace

void Arm(TMode newMode, std::int64_t allowedCalls) {
  mode = newMode;
  allowed = allowedCalls;
  calls.store(0, std::memory_order_relaxed);
  armed.store(true, std::memory_order_release);
}

void Disarm() {
  armed.store(false, std::memory_order_release);
}

std::int64_t Calls() {
  return calls.load(std::memory_order_relaxed);
}

TVerdict Next() {
  const std::int64_t n = calls.fetch_add(1, std::memory_order_relaxed) + 1;
#ifdef PDX_FAULT_EXIT_HOOK
  if (const std::int64_t at = ExitAt(); at > 0 && n == at) ::_exit(kFaultExitStatus);
#endif
  if (!armed.load(std::memory_order_acquire) || n <= allowed) return TVerdict::Run;
  switch (mode) {
    case TMode::Fail:
      return TVerdict::Fail;
    case TMode::FailOnce:
      return n == allowed + 1 ? TVerdict::Fail : TVerdict::Run;
    case TMode::Stop:
      break;
  }
  return TVerdict::Skip;
}

}  // namespace DsFaults
