#include "filter/DsMathErrors.h"

#include <cmath>

namespace {

// Raises when a result is infinite or NaN although its operands were not.
double Checked(double result, double a, double b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
  return result;
}

}  // namespace

double CheckedAdd(double a, double b) {
  return Checked(a + b, a, b);
}
double CheckedSubtract(double a, double b) {
  return Checked(a - b, a, b);
}
double CheckedMultiply(double a, double b) {
  return Checked(a * b, a, b);
}

double CheckedDivide(double a, double b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return Checked(a / b, a, b);
}
