// The main window under a comma-decimal locale, as a German session has it: the C library's
// locale set after the application object exists, and Qt's default locale German. Equations with
// decimal literals, Val and str, an x() column with decimals and decimal field texts go through
// Calculate f() and a whole Iterate; every number shown keeps '.' as its decimal point.

#include <QLocale>

#include <cmath>

#include "bignum/bigfloat.h"
#include "common/comma_locale.h"
#include "window1_fixture.h"

using window1_test::column;
using window1_test::shown;

namespace {

// Equations whose roots are 0.5, 1.5 and 0.25 only when literals, Val and str use '.': with the
// C library's reading 0.5 would be 0, Val("2.25") 2 and str(0.25) "0,25".
const char* const kDecimalEquations =
    "f(0) = x(0) - 0.5\n"
    "f(1) = x(1) * x(1) - Val(\"2.25\")\n"
    "f(2) = x(2) - Val(str(0.25))";

// Qt's default locale for one test, restored afterwards.
class DefaultQtLocale {
public:
    explicit DefaultQtLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultQtLocale() { QLocale::setDefault(m_previous); }
    DefaultQtLocale(const DefaultQtLocale&) = delete;
    DefaultQtLocale& operator=(const DefaultQtLocale&) = delete;

private:
    QLocale m_previous;
};

class Window1UnderACommaLocale : public Window1Fixture {};

TEST_F(Window1UnderACommaLocale, CalculatesAndIteratesWithThePointAsDecimalPoint)
{
    const QLocale qtBefore;
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active());
    // Setting the C library's locale leaves Qt's own as it was: Qt reads the session's locale once,
    // from the environment. A German session has both, so Qt's is set here too.
    EXPECT_EQ(QLocale().name(), qtBefore.name());
    const DefaultQtLocale qtGerman(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromUtf8(kDecimalEquations));
    w->TextFieldNumEqs()->SetText(QStringLiteral("3.0"));
    w->TextFieldIntSF()->SetText(QStringLiteral("32.5"));
    w->TextFieldExtSF()->SetText(QStringLiteral("3.2e1"));
    w->TextAreax()->SetText(column({"0.75", "1.25", "1"}));

    compile(w);
    calculate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")}));
    EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(column({"0.25", "-0.6875", "0.75"})));
    const QString calculateTime = w->TextFieldTime()->Text();
    EXPECT_FALSE(calculateTime.contains(QLatin1Char(',')));
    EXPECT_EQ(shown(Str(Val(calculateTime))), shown(calculateTime));

    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")})) << "no failure";
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"0.5", "1.5", "0.25"})));
    const QStringList fValues = w->TextAreaf()->Text().split(EndOfLine(), Qt::SkipEmptyParts);
    ASSERT_EQ(fValues.size(), 3);
    for (const QString& value : fValues) {
        EXPECT_FALSE(value.contains(QLatin1Char(','))) << value.toStdString();
        EXPECT_LT(std::abs(Val(value)), 1e-20) << value.toStdString();
    }
    const QString iterateTime = w->TextFieldTime()->Text();
    EXPECT_FALSE(iterateTime.contains(QLatin1Char(',')));
    EXPECT_EQ(shown(Str(Val(iterateTime))), shown(iterateTime));
    EXPECT_EQ(zqGetPrecision(), 32);
    EXPECT_EQ(zqGetOutputPrecision(), 32);
}

}  // namespace
