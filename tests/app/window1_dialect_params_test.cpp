// Equations written with ByRef and Optional parameters, a Double argument for an Integer
// parameter and the sized number types, solved by Iterate in the real main window at 32 figures.

#include <QStringList>

#include "window1_fixture.h"

using window1_test::column;
using window1_test::PrintTo;
using window1_test::shown;

namespace {

// equations holds the text typed into the equation-count field. estimates and roots are x()
// columns separated by \r, and roots is compared as the window shows it after Iterate.
struct Row {
    const char* name;
    const char* script;
    const char* equations;
    const char* estimates;
    QString roots;
};

// Roots follow by hand. r cos th = r sin th = 1 gives r = Sqrt(2) and th = pi/4. 5! = 120 gives
// x(0) = Sqrt(120). The root 2 with t^k = 8 shows 7/2 reaching the Integer k as 3. y(1) = 3 x(0)
// halved equals 3 at x(0) = 2, and the root Sqrt(2) shows the UInt8 258 holding 2.
const Row kRows[] = {
    {"ByRefPolarToCartesian",
     "Sub toXY(r As BigFloat, th As BigFloat, ByRef px As BigFloat, ByRef py As BigFloat)\r"
     "  px = r * Cos(th)\r"
     "  py = r * Sin(th)\r"
     "End Sub\r"
     "Dim px As BigFloat\r"
     "Dim py As BigFloat\r"
     "toXY(x(0), x(1), px, py)\r"
     "f(0) = px - 1\r"
     "f(1) = py - 1\r",
     "2", "1\r0.5\r", column({"1.4142135623730950488016887242097", "0.78539816339744830961566084581988"})},
    {"OptionalExponentAndInt64Factorial",
     "Function damped(t As BigFloat, Optional k As Integer = 2) As BigFloat\r"
     "  Return t ^ k\r"
     "End Function\r"
     "Dim fact As Int64 = 1\r"
     "For i As Integer = 1 To 5\r"
     "  fact = fact * i\r"
     "Next\r"
     "f(0) = damped(x(0)) - fact\r"
     "f(1) = damped(x(1), 3) - 8\r",
     "2", "10\r1\r", column({"10.954451150103322269139395656016", "2"})},
    {"DoubleArgumentForAnIntegerParameter",
     "Function cheb(k As Integer, t As BigFloat) As BigFloat\r"
     "  Return t ^ k\r"
     "End Function\r"
     "Dim points As Integer = 7\r"
     "f(0) = cheb(points/2, x(0)) - 8\r",
     "1", "3\r", column({"2"})},
    {"SizedTypesAndAnElementByRef",
     "Sub scale(ByRef v As BigFloat, by As Int64)\r"
     "  v = v * by\r"
     "End Sub\r"
     "Dim two As UInt8 = 258\r"
     "Dim half As Single = 0.5\r"
     "Dim y(1) As BigFloat\r"
     "y(1) = x(0)\r"
     "scale(y(1), 3)\r"
     "f(0) = y(1) * half - 3\r"
     "f(1) = x(1) * x(1) - two\r",
     "2", "1\r1\r", column({"2", "1.4142135623730950488016887242097"})},
};

// Each row runs in a freshly opened main window from the shared fixture.
class Window1DialectParams : public Window1Fixture, public ::testing::WithParamInterface<Row> {};

TEST_P(Window1DialectParams, IterateConvergesToTheRoots)
{
    const Row& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromUtf8(row.script));
    w->TextFieldNumEqs()->SetText(QString::fromUtf8(row.equations));
    w->TextAreax()->SetText(QString::fromUtf8(row.estimates));
    // Iterate runs without a separate compile, and the message list must stay empty, so neither a
    // compile message nor the failure message may appear.
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.roots));
}

// The row's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Equations, Window1DialectParams, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A constant passed where the equations declare ByRef is reported on its line.
TEST_F(Window1DialectParams, AnExpressionPassedByRefIsACompileError)
{
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QStringLiteral(
        "Sub twice(ByRef v As BigFloat)\r  v = v * 2\rEnd Sub\rtwice(x(0) + 1)\rf(0) = x(0) - 1\r"));
    w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    w->TextAreax()->SetText(QStringLiteral("1\r"));
    // Compile alone is enough to report the error, so nothing is calculated.
    compile(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Line Number 4: Can't pass an expression as a ByRef parameter.")}));
}

}  // namespace
