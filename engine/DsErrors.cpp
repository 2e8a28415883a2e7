#include "engine/DsErrors.h"

#include "engine/DsConsts.h"

void DatabaseError(const std::string& message, const std::string& componentName) {
  if (componentName.empty()) throw EDatabaseError(message);
  throw EDatabaseError(componentName + ": " + message);
}

void RaiseEngineError(unsigned code) {
  if ((code & 0xFF) == 0) return;
  DatabaseError(EngineMessage(code & 0x7F));
}
