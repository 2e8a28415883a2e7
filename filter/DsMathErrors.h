// The floating-point faults of filter arithmetic. They are the only exceptions the filter language
// raises: they leave the evaluation and pass through the cursor operation to its caller.
#pragma once

#include "engine/DsErrors.h"

class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// Floating operations that raise the faults above instead of producing infinities or NaNs from
// finite operands.
double CheckedAdd(double a, double b);
double CheckedSubtract(double a, double b);
double CheckedMultiply(double a, double b);
// x / 0 raises EZeroDivide, 0 / 0 EInvalidOp.
double CheckedDivide(double a, double b);
