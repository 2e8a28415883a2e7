// Fault injection for the calls that change files on disk (write, truncate, sync, create,
// remove). Tests arm it to make every such call after the first N fail, or to "stop": from then
// on nothing more reaches the disk while the calls report success, as if the machine had lost
// power at that instant. Unarmed, each call costs one relaxed atomic load.
//
// Builds made with PDX_FAULT_EXIT_HOOK (the test builds) also read PDX_FAULT_EXIT_AT=N from the
// environment and end the process with _exit(kFaultExitStatus) at the N-th such call, before it
// runs: a crash at a chosen system call, for tests that kill a real pdxtool.
#pragma once

#include <cstdint>

namespace DsFaults {

enum class TMode : std::uint8_t {
  Fail,      // every call after the first N fails
  FailOnce,  // call N + 1 fails, the later ones succeed
  Stop,      // calls after the first N do nothing and report success
};

// What the file layer does with the call it is about to make.
enum class TVerdict : std::uint8_t { Run, Fail, Skip };

inline constexpr int kFaultExitStatus = 77;

void Arm(TMode mode, std::int64_t allowedCalls);
void Disarm();
// Calls counted since the last Arm (also while disarmed).
std::int64_t Calls();
// Counts one call and says whether to make it.
TVerdict Next();

}  // namespace DsFaults
