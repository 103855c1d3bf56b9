#pragma once
// Run-time faults of the script engine itself, beside the framework's NilObjectException,
// OutOfBoundsException and StackOverflowException.

#include "framework/exceptions.h"

// The script ran more steps than the engine's step budget allows.
class ScriptStepLimitException : public RunEndingException {
public:
    explicit ScriptStepLimitException(const std::string& message = "ScriptStepLimitException")
        : RunEndingException(message) {}
};

// Integer division (\) or Mod by zero.
class ScriptDivideByZeroException : public RuntimeException {
public:
    explicit ScriptDivideByZeroException(const std::string& message = "ScriptDivideByZeroException")
        : RuntimeException(message) {}
};

// A string or array grew beyond the engine's size limit.
class ScriptOutOfMemoryException : public RuntimeException {
public:
    explicit ScriptOutOfMemoryException(const std::string& message = "ScriptOutOfMemoryException")
        : RuntimeException(message) {}
};

// Run was called while the same engine was already running.
class ScriptReentryException : public RuntimeException {
public:
    explicit ScriptReentryException(const std::string& message = "ScriptReentryException")
        : RuntimeException(message) {}
};

// An exception object the script raised (Raise) that no Try caught, as the host sees it: the
// object's Message (or its class's name when empty), class and ErrorNumber.
class ScriptRaisedException : public RuntimeException {
public:
    ScriptRaisedException(const std::string& message, std::string className, int errorNumber)
        : RuntimeException(message), className_(std::move(className)), errorNumber_(errorNumber) {}
    const std::string& className() const { return className_; }
    int errorNumber() const { return errorNumber_; }

private:
    std::string className_;
    int errorNumber_;
};
