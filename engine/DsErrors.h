// The exception classes of the engine and of the dataset components.
//
// Inside the engine nothing throws: operations answer engine codes. These classes are raised at
// the dataset boundary (RaiseEngineError, DatabaseError) and for the few faults the design names
// itself: an invalid filter expression and floating-point faults while a filter is evaluated.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/DsTypes.h"

// The base of every exception the system raises on purpose.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A failure of a database component or an engine code turned into an exception.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// Raises EDatabaseError; with a component name the message reads "name: message".
[[noreturn]] void DatabaseError(const std::string& message, const std::string& componentName = {});

// Returns when the low byte of code is 0; otherwise raises EDatabaseError with the message of
// (code & 0x7F).
void RaiseEngineError(unsigned code);
