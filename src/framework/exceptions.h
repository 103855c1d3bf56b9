#pragma once
// The framework's exception classes. They stand apart from the Qt layer so that the big-number
// component and the script engine can raise them without depending on Qt.

#include <stdexcept>
#include <string>

// Base of every run-time fault that the program reports to the user.
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message = "RuntimeException")
        : std::runtime_error(message) {}
};

// A fault that ends the whole calculation (the user's stop, a step budget spent): a script's Try
// does not catch it, so nothing inside the calculation can swallow it.
class RunEndingException : public RuntimeException {
public:
    explicit RunEndingException(const std::string& message = "RunEndingException")
        : RuntimeException(message) {}
};

// A method or property reached through a nil object reference.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const std::string& message = "NilObjectException")
        : RuntimeException(message) {}
};

// An array index outside the array's bounds.
class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const std::string& message = "OutOfBoundsException")
        : RuntimeException(message) {}
};

// A script recursed deeper than the interpreter's call stack allows.
class StackOverflowException : public RuntimeException {
public:
    explicit StackOverflowException(const std::string& message = "StackOverflowException")
        : RuntimeException(message) {}
};

// A calculation went past its memory budget (see run_watch.h).
class OutOfMemoryException : public RuntimeException {
public:
    explicit OutOfMemoryException(const std::string& message = "OutOfMemoryException")
        : RuntimeException(message) {}
};
