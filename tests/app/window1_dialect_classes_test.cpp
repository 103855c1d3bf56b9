// Subclasses and exceptions in equations typed into the main window: an overriding method called
// through its parent's type and a big-number fault caught by RuntimeException converge under
// Iterate; a fault caught and raised again reads as the same message as when nothing catches it.

#include <QStringList>

#include "window1_fixture.h"

using window1_test::column;
using window1_test::shown;

namespace {

using Window1DialectClasses = Window1Fixture;

const char* const kEquations =
    "Class Term\r"
    "  Function At(v As BigFloat) As BigFloat\r"
    "    Return v\r"
    "  End Function\r"
    "End Class\r"
    "Class Squared\r"
    "  Inherits Term\r"
    "  Function At(v As BigFloat) As BigFloat\r"
    "    Return Super.At(v) * v\r"
    "  End Function\r"
    "End Class\r"
    "Function Residual(t As Term, v As BigFloat, target As Integer) As BigFloat\r"
    "  Return t.At(v) - target\r"
    "End Function\r"
    "Dim sq As Term = New Squared\r"
    "f(0) = Residual(sq, x(0), 4)\r"
    "Dim g As BigFloat\r"
    "Try\r"
    "  g = Sqrt(x(1) - 10)\r"
    "Catch e As RuntimeException\r"
    "  If Asc(e.Message) = Asc(\"z\") And Not (e IsA NilObjectException) Then g = x(1) * x(1) - 6\r"
    "Finally\r"
    "  f(1) = g - 3\r"
    "End Try\r";

TEST_F(Window1DialectClasses, OverridingAndCaughtFaultsConverge)
{
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromLatin1(kEquations));
    w->TextFieldNumEqs()->SetText(QStringLiteral("2"));
    w->TextAreax()->SetText(QStringLiteral("1\r1\r"));
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"2", "3"})));
}

TEST_F(Window1DialectClasses, AFaultRaisedAgainReadsAsBefore)
{
    const QString plain = QStringLiteral("f(0) = x(0) / (x(0) - x(0))\r");
    const QString again = QStringLiteral(
        "Try\r  f(0) = x(0) / (x(0) - x(0))\rCatch e As RuntimeException\r  Raise e\rEnd Try\r");
    QStringList shownFor[2];
    for (int i = 0; i < 2; ++i) {
        Window1* w = openWindow();
        w->TextAreaScript()->SetText(i == 0 ? plain : again);
        w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
        w->TextAreax()->SetText(QStringLiteral("1\r"));
        calculate(w);
        shownFor[i] = messages();
    }
    ASSERT_EQ(shownFor[0].size(), 1);
    EXPECT_EQ(shown(shownFor[0]), shown(QStringList{QStringLiteral("Divide by zero error!")}));
    EXPECT_EQ(shown(shownFor[1]), shown(QStringList{shownFor[0][0], shownFor[0][0]}));
}

}  // namespace
