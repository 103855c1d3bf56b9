#include "runtime.h"

#include <QLocale>

#include <chrono>
#include <cmath>
#include <limits>

double Microseconds()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

QString Str(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', 7);
}

namespace {

// Length of the decimal number that starts at 'from' in 'text' (0 when none starts there).
qsizetype decimalPrefixLength(const QString& text, qsizetype from)
{
    qsizetype i = from;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (isDigit(i)) { ++i; ++digits; }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    return i - from;
}

// Reads an &h, &o or &b integer at 'from' (which holds the '&'); 0 when the digits are missing.
double radixNumber(const QString& text, qsizetype from)
{
    const QChar kind = text[from + 1].toLower();
    const int base = kind == u'h' ? 16 : kind == u'o' ? 8 : 2;
    double value = 0;
    for (qsizetype i = from + 2; i < text.size(); ++i) {
        const char16_t c = text[i].toLower().unicode();
        int digit = base;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = 10 + (c - u'a');
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return value;
}

} // namespace

double Val(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    if (start + 1 < text.size() && text[start] == u'&') {
        const QChar kind = text[start + 1].toLower();
        if (kind == u'h' || kind == u'o' || kind == u'b')
            return radixNumber(text, start);
    }
    const qsizetype length = decimalPrefixLength(text, start);
    if (length == 0)
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(text).mid(start, length), &ok);
    if (ok)
        return value;
    // Out of the Double range: the sign of an overflow, zero for an underflow.
    const QStringView number = QStringView(text).mid(start, length);
    const bool negative = number.startsWith(u'-');
    const bool tiny = number.contains(u"e-", Qt::CaseInsensitive);
    if (tiny)
        return 0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

double CDbl(const QString& text)
{
    return Val(text);
}

std::int32_t Int32FromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (truncated <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(truncated);
}

QString EndOfLine()
{
    return QStringLiteral("\n");
}
