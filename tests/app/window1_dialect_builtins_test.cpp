// Equations written with the engine's built-ins, Array(...) and the inline If, typed into the
// main window and solved by Iterate with the program's own script library: they compile, and
// Newton's method converges to the roots worked out by hand.

#include <QStringList>

#include "window1_fixture.h"

using window1_test::column;
using window1_test::shown;

namespace {

using window1_test::PrintTo;

struct SystemRow {
    const char* name;
    const char* script;
    const char* equations;
    const char* estimates;
    QString roots;  // x() after Iterate, at 32 figures
};

const SystemRow kSystems[] = {
    // x(0)^2 - 2 by Horner's rule on Array coefficients, and 0.75 x(1) = x(0): the weight comes out
    // of a text through Split, Join, NthField, Trim and CDbl, and Floor, Max, Round, Ceiling and
    // the inline If keep the factor at one.
    {"PolynomialFromArrayAndWeightFromText",
     "Dim coef() As Integer = Array(-2, 0, 1)\r"
     "Dim p As BigFloat = coef(Ubound(coef))\r"
     "For i As Integer = Ubound(coef) - 1 DownTo 0\r"
     "  p = p * x(0) + coef(i)\r"
     "Next\r"
     "f(0) = p\r"
     "Dim weights() As String = Split(\"0.25; 0.75\", \";\")\r"
     "Dim w As Double = CDbl(Trim(NthField(Join(weights, \";\"), \";\", 2)))\r"
     "Dim half As Integer = Floor(nEqs / 2)\r"
     "f(1) = x(1) * Max(w, 0.5) - If(nEqs > half, x(0), 2 * x(0)) * Round(2.6) / Ceiling(2.2)\r",
     "2", "1\r1\r", column({"1.4142135623730950488016887242097", "1.8856180831641267317355849656129"})},
    // x(0)^2 = 9 and 3 x(1) = 2 x(0), the constants read from a text with InStr, Mid, Val,
    // NthField and CountFields, the exponent and a factor of one from Sign and Min. (Abs and Sqrt
    // of numbers are the library's BigFloat functions here.)
    {"ConstantsParsedFromText",
     "Dim spec As String = \"target=9; scale=3\"\r"
     "Dim t As Double = Val(Mid(spec, InStr(spec, \"=\") + 1))\r"
     "Dim s As Integer = CDbl(NthField(NthField(spec, \";\", 2), \"=\", 2))\r"
     "Dim k As Integer = CountFields(spec, \";\") * Sign(-2.5) * -1\r"
     "f(0) = x(0)^k - t * Min(Sign(7), 2)\r"
     "f(1) = x(1) * s - x(0) * Len(Uppercase(\"ab\"))\r",
     "2", "1\r1\r", column({"3", "2"})},
};

class Window1DialectBuiltins : public Window1Fixture, public ::testing::WithParamInterface<SystemRow> {};

TEST_P(Window1DialectBuiltins, IterateConvergesToTheRoots)
{
    const SystemRow& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromUtf8(row.script));
    w->TextFieldNumEqs()->SetText(QString::fromUtf8(row.equations));
    w->TextAreax()->SetText(QString::fromUtf8(row.estimates));
    compile(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")}));
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")}));  // no failure message
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.roots));
}

INSTANTIATE_TEST_SUITE_P(Systems, Window1DialectBuiltins, ::testing::ValuesIn(kSystems),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
