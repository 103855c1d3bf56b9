// Equations written with arrays of several dimensions, For Each and Static locals, typed into the
// main window and solved by Iterate with the program's own script library: each converges to
// its known roots, with BigFloat values as the elements.

#include <QStringList>

#include "window1_fixture.h"

using window1_test::column;
using window1_test::shown;

namespace {

struct System {
    const char* name;
    const char* equations;
    const char* n;
    QString start;
    QString roots;
};

const System kSystems[] = {
    // 2u^2 + v^2 = 5 and u^2 - 3v^2 = -8 through a matrix of BigFloats: u = 1, v = Sqrt(3).
    {"MatrixOfBigFloats",
     "Dim a(1, 1) As BigFloat\r"
     "a(0, 0) = 2\ra(0, 1) = 1\ra(1, 0) = 1\ra(1, 1) = -3\r"
     "Dim b(1) As Double\rb(0) = 5\rb(1) = -8\r"
     "For i As Integer = 0 To Ubound(a, 1)\r"
     "  Dim s As BigFloat = -b(i)\r"
     "  For j As Integer = 0 To Ubound(a, 2)\r"
     "    s = s + a(i, j) * x(j) * x(j)\r"
     "  Next\r"
     "  f(i) = s\r"
     "Next\r",
     "2", column({"1.5", "2"}), column({"1", "1.7320508075688772935274463415059"})},
    // A polynomial from its roots, multiplied out over For Each; the nearest root to the start is 4.
    {"ForEachOverRoots",
     "Dim roots() As Double\rroots.Append(1)\rroots.Append(2.5)\rroots.Append(4)\r"
     "Dim p As BigFloat = 1\r"
     "For Each r As Double In roots\r"
     "  p = p * (x(0) - r)\r"
     "Next\r"
     "f(0) = p\r",
     "1", column({"4.3"}), column({"4"})},
    // A table of coefficients built once per run in a Static and read by every equation.
    {"StaticTable",
     "Function Coef(k As Integer) As BigFloat\r"
     "  Static table() As BigFloat\r"
     "  If Ubound(table) < 0 Then\r"
     "    For i As Integer = 0 To 5\r"
     "      table.Append(New BigFloat(i * i + 1))\r"
     "    Next\r"
     "  End If\r"
     "  Return table(k)\r"
     "End Function\r"
     "f(0) = Coef(2) * x(0) - Coef(3)\r"
     "f(1) = Coef(1) * x(1) * x(1) - Coef(5)\r",
     "2", column({"1", "3"}), column({"2", "3.6055512754639892931192212674705"})},
    // The three together: a 3 x 3 linear system from the rows of a matrix, its unknowns gathered by
    // For Each over x() (which holds one more, empty, element) and a Static count of the rounds.
    {"AllTogether",
     "Function Rounds() As Integer\r"
     "  Static k As Integer\r"
     "  k = k + 1\r"
     "  Return k\r"
     "End Function\r"
     "Dim m(2, 2) As Integer\r"
     "For i As Integer = 0 To 2\r"
     "  For j As Integer = 0 To 2\r"
     "    m(i, j) = 1\r"
     "  Next\r"
     "  m(i, i) = 3\r"
     "Next\r"
     "Dim t(-1) As BigFloat\r"
     "For Each v As BigFloat In x\r"
     "  If Rounds() <= nEqs Then t.Append(v)\r"
     "Next\r"
     "For i As Integer = 0 To 2\r"
     "  Dim s As BigFloat = -(6 + 2 * i)\r"
     "  For j As Integer = 0 To 2\r"
     "    s = s + m(i, j) * t(j)\r"
     "  Next\r"
     "  f(i) = s\r"
     "Next\r",
     "3", column({"1", "1", "1"}), column({"0.6", "1.6", "2.6"})},
};

void PrintTo(const System& row, std::ostream* os) { *os << row.name; }

class Window1DialectArrays : public Window1Fixture, public ::testing::WithParamInterface<System> {};

TEST_P(Window1DialectArrays, IterateConvergesToTheRoots)
{
    const System& row = GetParam();
    Window1* w = openWindow();
    w->TextFieldNumEqs()->SetText(QString::fromUtf8(row.n));
    w->TextAreax()->SetText(row.start);
    w->TextAreaScript()->SetText(QString::fromUtf8(row.equations));
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.roots));
    EXPECT_EQ(w->RbScriptBF()->liveObjects(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Systems, Window1DialectArrays, ::testing::ValuesIn(kSystems),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
