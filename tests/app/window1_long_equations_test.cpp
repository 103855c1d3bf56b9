// Long equations typed into the main window: a sum of 100,000 terms, a thousand nested
// parentheses and a thousand nested calls, compiled with the program's own script library and
// evaluated by Calculate f().

#include <QStringList>

#include <string>

#include "window1_fixture.h"

using window1_test::column;
using window1_test::shown;

namespace {

// Concatenates text times times; zero times gives an empty string.
std::string repeated(const char* text, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

using Window1LongEquations = Window1Fixture;

TEST_F(Window1LongEquations, CalculateEvaluatesThemRight)
{
    // Each equation folds to a small result. f(0) = 100000·x(0) - 99998·x(0) = 2·1.5 = 3. f(1) is
    // 1001 copies of x(1), 1001·2 = 2002. f(2) = Abs(-3)·(-3 - 1000) = 3·(-1003) = -3009.
    const std::string script =
        "f(0) = x(0)" + repeated(" + x(0)", 99999) + " - 99998*x(0)\r" +
        "f(1) = " + repeated("(x(1) + ", 1000) + "x(1)" + repeated(")", 1000) + "\r" +
        "f(2) = " + repeated("Abs(", 1000) + "x(2)" + repeated(")", 1000) + " * " + repeated("(", 1000) + "x(2)" +
        repeated(" - 1)", 1000) + "\r";
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromStdString(script));
    // Backspace removes the field's one character, "3", and the same digit is typed back, so the
    // field is edited through key events.
    QTest::keyClick(w->TextFieldNumEqs()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(w->TextFieldNumEqs()->lineEdit(), QStringLiteral("3"));
    w->TextAreax()->SetText(QStringLiteral("1.5\r2\r-3\r"));

    compile(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")}));
    // Calculate adds no message, so the single compile message is still all there is.
    calculate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Good compile!")}));
    EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(column({"3", "2002", "-3009"})));
}

TEST_F(Window1LongEquations, AbsurdNestingIsACompileError)
{
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(
        QString::fromStdString("f(0) = " + repeated("(", 100000) + "x(0)" + repeated(")", 100000) + "\r"));
    compile(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Line Number 1: The parser's internal stack has overflowed.")}));
}

}  // namespace
