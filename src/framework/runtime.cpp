/*
 * Clock and number-text helpers; Val and CDbl both parse via ValText.
 */
#include "runtime.h"

#include <chrono>
#include <cmath>

double Microseconds()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

QString Str(double value)
{
    // Whole finite values below 1e15 print as plain digits, so 42.0 gives "42"; others get seven
    // significant digits.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', 7);
}

double Val(const QString& text) { return ValText(text.toStdString()); }

double CDbl(const QString& text)
{
    return Val(text);
}

QString EndOfLine()
{
    return QStringLiteral("\n");
}
