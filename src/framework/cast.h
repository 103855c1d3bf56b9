#pragma once
// Run-time type checks for objects reached by name (controls of a window, menu entries of a bar).

#include "exceptions.h"

#include <QString>

// An object reached by name is not of the class the caller asked for.
class IllegalCastException : public RuntimeException {
public:
    explicit IllegalCastException(const std::string& message = "IllegalCastException")
        : RuntimeException(message) {}
};

// Returns 'object' as a 'T', raising NilObjectException when it is missing and
// IllegalCastException when it is of another class; 'what' names it in the message.
template <class T, class Base>
T* checkedCast(Base* object, const QString& what)
{
    if (!object)
        throw NilObjectException("no object named " + what.toStdString());
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        throw IllegalCastException(what.toStdString() + " is not of the requested class");
    return typed;
}
