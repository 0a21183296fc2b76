/*
 * Gives each fault kind a fixed text and builds the exception on it, so what() returns the message
 * while Fault() keeps the kind.
 */
#include "floatmath.h"

const char* MathFaultMessage(MathFault fault) {
    switch (fault) {
    case MathFault::Overflow:
        return "Floating point overflow";
    case MathFault::DivisionByZero:
        return "Floating point division by zero";
    case MathFault::InvalidOperation:
        return "Invalid floating point operation";
    }
    return "Invalid floating point operation";
}

MathError::MathError(MathFault fault) : std::runtime_error(MathFaultMessage(fault)), fault_(fault) {}
