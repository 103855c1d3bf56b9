// The three actions through real button presses on main windows: the default example, the help
// text's examples, every message an action shows with what it leaves displayed, the precision
// fields, the x() column's line ends and the solver state an action leaves.

#include <QStringList>

#include <cmath>
#include <functional>
#include <string>

#include "bignum/bigfloat.h"
#include "context/bfscriptcontext.h"
#include "solver/bigfloat_matrix.h"
#include "window1_fixture.h"

using window1_test::column;
using window1_test::PrintTo;
using window1_test::shown;

namespace {

// The three main-window actions, in the order the pressButton helper maps them to PushButton2,
// PushButton1 and PushButton3.
enum class Button { Compile, Calculate, Iterate };

// Clicks the action's underlying Qt button with the mouse, so the press takes the same event path
// as a user's click instead of calling a handler directly.
void pressButton(Window1* w, Button b)
{
    PushButton* button = b == Button::Compile ? w->PushButton2() : b == Button::Calculate ? w->PushButton1() : w->PushButton3();
    QTest::mouseClick(button->button(), Qt::LeftButton);
}

QStringList linesOf(const QString& text)
{
    // Splitting "3\r-4\r" on the line end gives "3", "-4" and a trailing empty piece. Dropping
    // only that last empty piece yields two lines. Empty text leaves an empty list.
    QStringList lines = text.split(EndOfLine());
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// True when every line of 'text' is a number of magnitude below 10^exponent.
::testing::AssertionResult allBelow(const QString& text, int exponent)
{
    // The bound is parsed from text; exponent -25 becomes "1e-25". Each line must compare strictly
    // below it in absolute value, and an empty column fails with "no values".
    const BigFloat bound = zqEquateBF_S("1e" + std::to_string(exponent));
    const QStringList lines = linesOf(text);
    if (lines.isEmpty())
        return ::testing::AssertionFailure() << "no values";
    for (const QString& line : lines)
        if (zqAbs(zqEquateBF_S(line.toStdString())).Operator_Compare(bound) >= 0)
            return ::testing::AssertionFailure() << line.toStdString() << " is not below 1e" << exponent;
    return ::testing::AssertionSuccess();
}

using Window1Actions = Window1Fixture;

// Runs the default window's own sample system through Calculate, then Iterate. At x = (1, 1, 1)
// the three equations give 1-2+3-2 = 0, 1+4-7-23 = -25 and 1-3-8-76 = -86. At the root (2, -3, 4)
// the first gives 8-18+12-2 = 0.
TEST_F(Window1Actions, TheDefaultWindowEvaluatesThenSolvesItsSampleEquations)
{
    Window1* w = openWindow();
    calculate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(column({"0", "-25", "-86"})));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(QStringLiteral("1\r1\r1\r"))) << "Calculate f() keeps x() as typed";
    // Elapsed seconds in the framework's default text of a Double, which reads back unchanged.
    const QString time = w->TextFieldTime()->Text();
    // The time must read back as a non-negative number whose default Str text matches what is
    // shown. So the field holds a plain Double rendering and nothing else.
    EXPECT_GE(Val(time), 0.0);
    EXPECT_EQ(shown(Str(Val(time))), shown(time));

    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"2", "-3", "4"})));
    EXPECT_TRUE(allBelow(w->TextAreaf()->Text(), -25));
    EXPECT_EQ(linesOf(w->TextAreaf()->Text()).size(), 3);
    // A nonzero det shows that the Jacobian at the last step could be inverted.
    EXPECT_NE(w->det.Operator_Compare(int32_t{0}), 0);

    // The next press starts from the solution shown.
    calculate(w);
    // Starting from the displayed root, f() stays within the same bound, so the x() column read
    // back carries the full solution.
    EXPECT_TRUE(allBelow(w->TextAreaf()->Text(), -25));
}

// The help text's examples, typed in as the help describes them.
struct HelpExample {
    const char* name;
    const char* script;
    const char* equations;
    const char* estimates;
    Button button;
    QString x;           // x() afterwards
    // Rows with an empty f check every f() line against 1e-30 instead of exact text, for results
    // that only come out near zero.
    QString f;           // f() afterwards; empty: every value effectively zero
};

// MyFuncCalculate evaluates 2^2 + 2 + 1 = 7 at x(0) = 2. MyCosCalculate compares the script's
// series with the built-in cos at 0.5, so only a tiny residue is expected. Calculate leaves x()
// exactly as typed.
const HelpExample kHelpExamples[] = {
    {"SinTanIterate", "f(0) = sin(x(0)) - tan(x(1))\rf(1) = cos(x(1)) + tan(x(0))\r", "2", ".5\r.5\r",
     Button::Iterate, column({"-0.6991851645410237765229677073471", "-0.5718588702012102468753374041604"}), {}},
    {"MyFuncCalculate",
     "Function myFunc(y As BigFloat) As BigFloat\r  Return y^2 + y + 1\rEnd Function\rf(0) = myFunc(x(0))\r", "1",
     "2\r", Button::Calculate, QStringLiteral("2\r"), column({"7"})},
    {"MyCosCalculate",
     "Function myCos(x As BigFloat) As BigFloat\r  Dim sum, term, oldSum As BigFloat\r  Dim i As Integer\r"
     "  sum = 1\r  term = 1\r  i = 1\r  Do\r    oldSum = sum\r    term = -term*x*x/(i*(i+1))\r"
     "    sum = sum + term\r    i = i + 2\r  Loop Until sum = oldSum\r  Return sum\rEnd Function\r"
     "f(0) = myCos(x(0)) - cos(x(0))\r",
     "1", ".5\r", Button::Calculate, QStringLiteral(".5\r"), {}},
};

class Window1HelpExample : public Window1Fixture, public ::testing::WithParamInterface<HelpExample> {};

TEST_P(Window1HelpExample, GivesTheHelpTextsResult)
{
    const HelpExample& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QString::fromUtf8(row.script));
    // One Backspace deletes the character before the cursor, then the row's count is typed key by
    // key. The count therefore reaches the window through the line edit's own input handling.
    QTest::keyClick(w->TextFieldNumEqs()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(w->TextFieldNumEqs()->lineEdit(), QString::fromUtf8(row.equations));
    w->TextAreax()->SetText(QString::fromUtf8(row.estimates));
    pressButton(w, row.button);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.x));
    if (row.f.isEmpty())
        EXPECT_TRUE(allBelow(w->TextAreaf()->Text(), -30)) << w->TextAreaf()->Text().toStdString();
    else
        EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(row.f));
}

INSTANTIATE_TEST_SUITE_P(Help, Window1HelpExample, ::testing::ValuesIn(kHelpExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// Every message an action can show, with the fields as the user left them. The result fields hold
// a marker before the press; 'displays' says whether the action replaced them.
struct MessageRow {
    const char* name;
    Button button;
    QString script;
    QString equations;
    QString estimates;
    QStringList expected;
    bool displays = false;
    // The only row that overrides this sets 16 working figures, so its iteration limit is reached
    // at lower precision.
    QString internal = QStringLiteral("32");
};

const QString kOneEquation = QStringLiteral("f(0) = x(0)*x(0) - 2\r");
const QString kMarker = QStringLiteral("untouched");

// The rows cover, in order: a missing script or count, bad counts, missing estimates, compile
// results and line-numbered errors, bad estimates, runtime errors, impossible sizes, and the two
// Newton failures. Only the two failure rows display results.
const MessageRow kMessages[] = {
    {"CompileWithoutEquations", Button::Compile, {}, "0", "1\r", {"error: no user script"}},
    {"CalculateWithoutEquationsOrNumberAsksForTheNumber", Button::Calculate, {}, "0", "1\r",
     {"Please enter the number of equations."}},
    {"IterateWithoutEquationsOrNumberAsksForTheScript", Button::Iterate, {}, "0", "1\r", {"Please enter a script."}},
    {"CalculateWithoutEquations", Button::Calculate, {}, "1", "1\r", {"Please enter a script."}},
    {"CalculateWithZeroEquations", Button::Calculate, kOneEquation, "0", "1\r", {"Please enter the number of equations."}},
    {"CalculateWithNegativeEquations", Button::Calculate, kOneEquation, "-2", "1\r",
     {"Please enter the number of equations."}},
    {"CalculateWithLettersForEquations", Button::Calculate, kOneEquation, "abc", "1\r",
     {"Please enter the number of equations."}},
    {"IterateWithZeroEquations", Button::Iterate, kOneEquation, "0", "1\r", {"Please enter the number of equations."}},
    {"IterateWithNegativeEquations", Button::Iterate, kOneEquation, "-1", "1\r", {"Please enter the number of equations."}},
    // Compile with no equations to count says so, as the other two actions do.
    {"CompileWithZeroEquations", Button::Compile, kOneEquation, "0", "1\r", {"Please enter the number of equations."}},
    {"CalculateWithoutEstimates", Button::Calculate, kOneEquation, "1", {}, {"Please enter x() estimates as a column."}},
    {"IterateWithoutEstimates", Button::Iterate, kOneEquation, "1", {}, {"Please enter x() estimates as a column."}},
    {"CompileGood", Button::Compile, kOneEquation, "1", "1\r", {"Good compile!"}},
    {"CompileErrorOnTheFirstLine", Button::Compile, "f(0) = x(0) +* 2\r", "1", "1\r",
     {"Line Number 1: Syntax does not make sense."}},
    {"CalculateErrorOnTheSecondLine", Button::Calculate, "f(0) = x(0)\rf(1) = y + 1\r", "2", "1\r1\r",
     {"Line Number 2: Undefined identifier."}},
    {"IterateErrorOnTheThirdLine", Button::Iterate, "f(0) = x(0)\r\rf(1) = x(1) +* 1\r", "2", "1\r1\r",
     {"Line Number 3: Syntax does not make sense."}},
    {"CompileErrorEndQuoteMissing", Button::Compile, "f(0) = x(0)\rDim s As String = \"abc\r", "1", "1\r",
     {"Line Number 2: End quote missing."}},
    {"CalculateBadEstimate", Button::Calculate, kOneEquation, "1", "one\r", {"Bad entry number!"}},
    {"IterateBadSecondEstimate", Button::Iterate, "f(0) = x(0) - 1\rf(1) = x(1) - 1\r", "2", "1\r1x\r",
     {"Bad entry number!"}},
    {"IterateFromZeroDividesByZero", Button::Iterate, kOneEquation, "1", "0\r", {"Divide by zero error!"}},
    {"CalculateDividingByZero", Button::Calculate, "f(0) = 1 / (x(0) - 1)\r", "1", "1\r", {"Divide by zero error!"}},
    {"CalculateLogOfANegative", Button::Calculate, "f(0) = Log(x(0))\r", "1", "-1\r", {"Unknown error!"}},
    {"CalculateOnANilOperand", Button::Calculate, "f(0) = sqrt(new BigFloat(0, 0))\r", "1", "1\r",
     {"Nil object error!"}},
    {"IterateWithAnUnsetF", Button::Iterate, "f(0) = x(0) - 1\r", "2", "1\r1\r", {"Unknown error!"}},
    // A number of equations no memory could hold ends the press instead of the program.
    {"CompileWithAnImpossibleNumberOfEquations", Button::Compile, kOneEquation, "1e12", "1\r", {"Unknown error!"}},
    {"CalculateWithAnImpossibleNumberOfEquations", Button::Calculate, kOneEquation, "1e12", "1\r", {"Unknown error!"}},
    {"IterateWithAnImpossibleNumberOfEquations", Button::Iterate, kOneEquation, "99999999999", "1\r",
     {"Unknown error!"}},
    {"IterateFromASingularStart", Button::Iterate, "f(0) = x(0)*x(1) - 1\rf(1) = x(0)*x(1) - 1\r", "2", "1\r2\r",
     {"Newton's Method may have failed!"}, true},
    {"IterateWithoutARealRootReachesTheLimit", Button::Iterate, "f(0) = x(0)*x(0) + 1\r", "1", "3\r",
     {"Newton's Method may have failed!"}, true, QStringLiteral("16")},
};

class Window1Message : public Window1Fixture, public ::testing::WithParamInterface<MessageRow> {};

TEST_P(Window1Message, ShowsItsMessageAndDisplaysOnlyWhenItShould)
{
    const MessageRow& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(row.script);
    w->TextFieldNumEqs()->SetText(row.equations);
    w->TextAreax()->SetText(row.estimates);
    // Written before every press because the working-figures field is part of the row.
    w->TextFieldIntSF()->SetText(row.internal);
    // The marker goes into f() and the time field, so a later comparison shows whether the action
    // wrote either of them.
    w->TextAreaf()->SetText(kMarker);
    w->TextFieldTime()->SetText(kMarker);
    // What the window shows at the moment each message box is up.
    QStringList shownAtMessage;
    // One handler is queued per expected message. Each records what f() shows while the box is up,
    // so a display made before the message would be caught.
    for (int i = 0; i < row.expected.size(); ++i)
        m_modals.answer(ModalKind::MessageBox, [&](const ModalRequest&) {
            shownAtMessage.append(w->TextAreaf()->Text());
            return ModalAnswer{};
        });
    pressButton(w, row.button);
    EXPECT_EQ(shown(messages()), shown(row.expected));
    for (const QString& shown : shownAtMessage)
        EXPECT_EQ(shown, kMarker) << "something was displayed before the message";
    if (row.displays) {
        EXPECT_NE(shown(w->TextAreaf()->Text()), shown(kMarker));
        EXPECT_NE(shown(w->TextFieldTime()->Text()), shown(kMarker));
        EXPECT_NE(shown(w->TextAreax()->Text()), shown(row.estimates));
        // A displaying action leaves exactly one x() line per equation.
        EXPECT_EQ(linesOf(w->TextAreax()->Text()).size(), w->n);
    } else {
        EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(kMarker));
        EXPECT_EQ(shown(w->TextFieldTime()->Text()), shown(kMarker));
        EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.estimates));
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, Window1Message, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// The precision fields: 0 or less stands for 32 figures; "External:" sets the digits shown.
struct PrecisionRow {
    const char* name;
    QString internal;
    QString external;
    QString x;
};

// FewerDigitsShown works with 40 figures but shows 10: 1.414213562. FiftyFigures shows 50 figures:
// one before the point and 49 after.
const PrecisionRow kPrecisions[] = {
    {"Default", "32", "32", column({"1.4142135623730950488016887242097"})},
    {"ZeroInternalAndExternalStandFor32", "0", "0", column({"1.4142135623730950488016887242097"})},
    {"NegativeInternalAndExternalStandFor32", "-5", "-1", column({"1.4142135623730950488016887242097"})},
    {"FewerDigitsShown", "40", "10", column({"1.414213562"})},
    {"FractionalFieldsTruncate", "16.9", "12.7", column({"1.41421356237"})},
    {"FiftyFigures", "50", "50", column({"1.4142135623730950488016887242096980785696718753769"})},
};

class Window1Precision : public Window1Fixture, public ::testing::WithParamInterface<PrecisionRow> {};

TEST_P(Window1Precision, SetsTheWorkingAndShownDigits)
{
    const PrecisionRow& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(kOneEquation);
    w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    w->TextAreax()->SetText(QStringLiteral("1\r"));
    w->TextFieldIntSF()->SetText(row.internal);
    w->TextFieldExtSF()->SetText(row.external);
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.x));
}

INSTANTIATE_TEST_SUITE_P(Precision, Window1Precision, ::testing::ValuesIn(kPrecisions),
                         [](const auto& info) { return std::string(info.param.name); });

// The x() column: CR, LF and CR LF read alike, a trailing line end adds nothing, lines past n are
// ignored and a missing line reads as the empty text (not a number).
struct ColumnRow {
    const char* name;
    QString estimates;
    QStringList expected;  // messages
};

// Only the first n = 2 lines are read, so "not read" and "7" never reach the parser. MissingLine
// and BlankLine each leave one estimate empty, and an empty estimate is rejected as a bad number.
const ColumnRow kColumns[] = {
    {"CarriageReturns", "3\r-4\r", {}},
    {"LineFeeds", "3\n-4\n", {}},
    {"CarriageReturnLineFeeds", "3\r\n-4\r\n", {}},
    {"NoTrailingLineEnd", "3\r-4", {}},
    {"MixedLineEnds", "3\r\n-4\r", {}},
    {"ExtraLinesIgnored", "3\r-4\rnot read\r7\r", {}},
    {"MissingLine", "3\r", {"Bad entry number!"}},
    {"BlankLine", "\r-4\r", {"Bad entry number!"}},
};

class Window1Column : public Window1Fixture, public ::testing::WithParamInterface<ColumnRow> {};

TEST_P(Window1Column, ReadsOneEstimateALine)
{
    const ColumnRow& row = GetParam();
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0)\rf(1) = x(1)\r"));
    w->TextFieldNumEqs()->SetText(QStringLiteral("2"));
    w->TextAreax()->SetText(row.estimates);
    calculate(w);
    EXPECT_EQ(shown(messages()), shown(row.expected));
    if (row.expected.isEmpty())
        EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(column({"3", "-4"})));
    // Calculate leaves x() exactly as typed, line ends included, whether or not it reported an
    // error.
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(row.estimates));
}

INSTANTIATE_TEST_SUITE_P(Column, Window1Column, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// With the default three equations, Compile gives x and f an upper bound of 3. The step arrays xt,
// ft and fc keep -1 (no elements), and det and dx remain nil.
TEST_F(Window1Actions, CompileSizesOnlyXAndF)
{
    Window1* w = openWindow();
    compile(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{"Good compile!"}));
    EXPECT_EQ(w->n, 3);
    EXPECT_EQ(ubound(w->x), 3);
    EXPECT_EQ(ubound(w->f), 3);
    for (const BigFloatArray* untouched : {&w->xt, &w->ft, &w->fc})
        EXPECT_EQ(ubound(*untouched), -1);
    EXPECT_TRUE(w->det.isNil());
    EXPECT_TRUE(w->dx.isNil());
    EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(QString())) << "Compile displays nothing";
    EXPECT_EQ(shown(w->TextFieldTime()->Text()), shown(QString()));
}

TEST_F(Window1Actions, IterateLeavesItsStateSizedWithTheStepAndADeterminant)
{
    Window1* w = openWindow();
    iterate(w);
    // Every solver array spans indices 0 to n; index n = 3 is never filled.
    for (const BigFloatArray* array : {&w->x, &w->f, &w->xt, &w->ft, &w->fc}) {
        EXPECT_EQ(ubound(*array), 3);
        EXPECT_TRUE(array->at(3).isNil()) << "slot n stays empty";
    }
    // The difference step is exactly 1e-7 once converted to a BigFloat.
    EXPECT_EQ(w->dx.Operator_Compare(BigFloat::Operator_Convert(1e-7)), 0);
    EXPECT_NE(w->det.Operator_Compare(int32_t{0}), 0);
    // fc holds f() at the base point of the last step, which is the solution shown.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->x[i].Operator_Compare(w->xt[i]), 0);
}

// Both equations are x(0)*x(1) - 1, so the Jacobian's two rows are equal and its determinant is 0.
// At the start (1, 2) each f() value is 1*2 - 1 = 1.
TEST_F(Window1Actions, TheFailureMessageComesBeforeTheDisplay)
{
    Window1* w = openWindow();
    w->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0)*x(1) - 1\rf(1) = x(0)*x(1) - 1\r"));
    w->TextFieldNumEqs()->SetText(QStringLiteral("2"));
    w->TextAreax()->SetText(QStringLiteral("1\r2\r"));
    QString xAtMessage;
    // Captures x() while the failure message is up. It still holds the typed "1\r2\r", which shows
    // the message comes before the results are written.
    m_modals.answer(ModalKind::MessageBox, [&](const ModalRequest&) {
        xAtMessage = w->TextAreax()->Text();
        return ModalAnswer{};
    });
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{"Newton's Method may have failed!"}));
    EXPECT_EQ(xAtMessage, QStringLiteral("1\r2\r"));
    EXPECT_EQ(w->det.Operator_Compare(int32_t{0}), 0);
    EXPECT_EQ(linesOf(w->TextAreax()->Text()).size(), 2);
    EXPECT_EQ(shown(linesOf(w->TextAreaf()->Text())), shown((QStringList{"1", "1"}))) << "f() at the start point";
}

TEST_F(Window1Actions, EachPressGetsAContextOfItsOwnForThisWindow)
{
    Window1* w = openWindow();
    calculate(w);
    // Keeps the first press's context alive through the shared pointer, so it can be compared with
    // the next press's context.
    const std::shared_ptr<XojoScript> first = w->RbScriptBF()->Context();
    auto* context = dynamic_cast<BFScriptContext*>(first.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->nEqs, 3);
    // The context's output text is exactly what the window displays in f().
    EXPECT_EQ(QString::fromStdString(context->output), w->TextAreaf()->Text());
    calculate(w);
    EXPECT_NE(w->RbScriptBF()->Context(), first);
    auto* second = dynamic_cast<BFScriptContext*>(w->RbScriptBF()->Context().get());
    ASSERT_NE(second, nullptr);
    // The same script run twice issues the same last id, which holds only if each new context
    // starts its id count again.
    EXPECT_EQ(second->lastIssuedId(), context->lastIssuedId()) << "ids start again with each press";
}

// The second window is given sqrt(2)'s equation while the first keeps the sample system. Each
// result matches its own window, so no solver state passes between them.
TEST_F(Window1Actions, TwoWindowsSolveTheirOwnEquations)
{
    Window1* first = openWindow();
    Window1* second = openWindow();
    second->TextAreaScript()->SetText(kOneEquation);
    second->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    second->TextAreax()->SetText(QStringLiteral("1\r"));
    iterate(first);
    iterate(second);
    EXPECT_EQ(shown(messages()), shown(QStringList()));
    EXPECT_EQ(shown(first->TextAreax()->Text()), shown(column({"2", "-3", "4"})));
    EXPECT_EQ(shown(second->TextAreax()->Text()), shown(column({"1.4142135623730950488016887242097"})));
}

// The window's matInv works on the window's n and leaves the determinant in its det. Expected
// entries are exact fractions; computed ones agree to the working precision.
struct InverseRow {
    const char* name;
    std::vector<std::vector<const char*>> matrix;
    std::vector<std::vector<double>> numerators;
    double denominator;
    const char* det;
};

// For the 3x3 matrix the determinant is 1*(50-48) - 2*(40-42) + 3*(32-35) = -3, and entry (0,0) of
// the inverse is 2 / -3 = -2/3, matching -2 over 3. The singular row records the values matInv
// leaves when det is 0.
const InverseRow kInverses[] = {
    {"ThreeByThree", {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "10"}},
     {{-2, -4, 3}, {-2, 11, -6}, {3, -6, 3}}, 3, "-3"},
    {"SingularLeavesThePartialReduction", {{"1", "2"}, {"2", "4"}}, {{1, -2}, {2, 0}}, 4, "0"},
};

class Window1Inverse : public Window1Fixture, public ::testing::WithParamInterface<InverseRow> {};

TEST_P(Window1Inverse, InvertsInPlaceAndSetsTheDeterminant)
{
    const InverseRow& row = GetParam();
    Window1* w = openWindow();
    // Precision is fixed at 32 figures so that the 1e-31 tolerance and the text of det are defined
    // whatever earlier tests set.
    zqSetPrecision(32);
    zqSetOutputPrecision(32);
    const BigFloat tolerance = zqEquateBF_S("1e-31");
    const int32_t n = static_cast<int32_t>(row.matrix.size());
    // matInv takes its size from the window's n, not from the matrix, so n must be set before the
    // call.
    w->n = n;
    BigFloatMatrix a(n, n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            a(i, j) = zqEquateBF_S(row.matrix[i][j]);
    w->matInv(a);
    EXPECT_EQ(Str(w->det), row.det);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const BigFloat exact = BigFloat(row.numerators[i][j]).Operator_Divide(BigFloat(row.denominator));
            EXPECT_LT(zqAbs(a(i, j).Operator_Subtract(exact)).Operator_Compare(tolerance), 0)
                << "entry " << i << ", " << j << ": " << Str(a(i, j));
        }
}

INSTANTIATE_TEST_SUITE_P(Inverse, Window1Inverse, ::testing::ValuesIn(kInverses),
                         [](const auto& info) { return std::string(info.param.name); });

// Equations whose last line ends in a line continuation: Compile said "Good compile!" while
// Calculate f() and Iterate continued the line into the library text after the equations and
// said "Line Number 2: Syntax does not make sense.". Every action now reads the same statement.
TEST_F(Window1Actions, ContinuationAtTheEndOfTheEquationsMeansTheSameToEveryAction)
{
    // The second script continues its first line onto a second one and ends in a continuation
    // followed by a comment. Both must read as f(0) = x(0) - 2, giving -1 at x(0) = 1 and the root
    // 2.
    const char* const scripts[] = {"f(0) = x(0) - 2 _", "f(0) = x(0) _\n - 2 _ // ends here"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // Messages from earlier loop passes are counted here so that only this pass's messages are
        // compared. The expected list is the single compile message, since Calculate and Iterate
        // show none.
        const qsizetype shownBefore = messages().size();
        Window1* w = openWindow();
        w->TextAreaScript()->SetText(QString::fromUtf8(script));
        w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
        w->TextAreax()->SetText(column({"1"}));
        compile(w);
        calculate(w);
        EXPECT_EQ(shown(w->TextAreaf()->Text()), shown(column({"-1"})));
        iterate(w);
        EXPECT_EQ(shown(messages().mid(shownBefore)), shown(QStringList{QStringLiteral("Good compile!")}));
        EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"2"})));
    }
}

}  // namespace
