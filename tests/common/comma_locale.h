#pragma once
// A C locale in force for one scope, as a user's session has it once the application object
// exists; above all the comma-decimal de_DE.UTF-8, which the test command generates
// (scripts/install-deps.sh). A test that cannot set it fails; it never skips. The locale in force
// before is restored when the scope ends.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

inline constexpr const char* kCommaDecimalLocale = "de_DE.UTF-8";

class ScopedLocale {
public:
    ScopedLocale(const char* name, const char* decimalPoint)
        : m_name(name), m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_active = std::setlocale(LC_ALL, name) != nullptr &&
                   std::strcmp(std::localeconv()->decimal_point, decimalPoint) == 0;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Whether the locale is in force with its decimal point; tests assert it first.
    ::testing::AssertionResult active() const
    {
        if (m_active)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the locale " << m_name
                                             << " could not be set: run scripts/install-deps.sh as root";
    }

private:
    std::string m_name;
    std::string m_previous;
    bool m_active = false;
};

// de_DE.UTF-8, whose decimal point is ','.
class CommaDecimalLocale : public ScopedLocale {
public:
    CommaDecimalLocale() : ScopedLocale(kCommaDecimalLocale, ",") {}
};
