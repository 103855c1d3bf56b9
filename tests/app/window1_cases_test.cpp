// The case runner on the reference systems (solver_cases.tsv): every case compiles, Calculate f()
// shows f() at x0, and Iterate converges without the failure message to the reference root, at
// the case's own digits and at 16, 32, 100 and 1,000 figures, and in a German session, where the
// program's application object takes the comma-decimal de_DE.UTF-8 from the environment. The
// reference values were computed apart from this program (mpmath); they hold max(40, digits)
// significant digits.

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bignum/bigfloat.h"
#include "common/comma_locale.h"

namespace {

// The same path is read here for the expected rows and passed to the runner as its input, so the
// runner's output lines pair with the rows in file order.
const char* const kCasesFile = ZERIFEX_TESTDATA_DIR "/solver_cases.tsv";

// One row of the cases table. The solution and f_at_x0 cells are comma-separated lists kept as
// text, and they are parsed to BigFloat only after the case's precision is set.
struct Reference {
    std::string name;
    int digits = 0;
    QStringList solution;
    QStringList fAtX0;
};

// The first line is the header, and each field is looked up by column name, so the column order in
// the file does not matter. A missing column gives an empty QString through indexOf returning -1
// and value() falling back. An unreadable or empty file yields no rows, which the test asserts
// against.
std::vector<Reference> loadReferences()
{
    std::vector<Reference> references;
    std::ifstream in(kCasesFile);
    std::string line;
    if (!std::getline(in, line))
        return references;
    const QStringList header = QString::fromStdString(line).split(u'\t');
    while (std::getline(in, line)) {
        // Blank lines are skipped so they do not count toward the number of output lines the
        // runner must print.
        if (line.empty())
            continue;
        const QStringList fields = QString::fromStdString(line).split(u'\t');
        auto field = [&](const char* name) { return fields.value(header.indexOf(QLatin1String(name))); };
        references.push_back({field("name").toStdString(), field("digits").toInt(),
                              field("solution").split(u','), field("f_at_x0").split(u',')});
    }
    return references;
}

// The columns the runner prints for one case.
enum Column { kName, kCompileMessages, kCalculateMessages, kFAtStart, kIterateMessages, kX, kF, kTime, kColumns };

// This is only called after zqSetPrecision for the current case.
BigFloat number(const QString& text) { return zqEquateBF_S(text.toStdString()); }

// |a - b| <= 10^exponent * scale
bool within(const BigFloat& a, const BigFloat& b, int exponent, const BigFloat& scale)
{
    // The bound is 10^exponent times scale, so exponent -30 with scale 2 gives 2e-30.
    const BigFloat bound = zqEquateBF_S("1e" + std::to_string(exponent)).Operator_Multiply(scale);
    return zqAbs(a.Operator_Subtract(b)).Operator_Compare(bound) <= 0;
}

// Raises the magnitude to a floor of one, so a bound is relative for large values and absolute for
// small ones: -5 gives 5, and 0.001 gives 1.
BigFloat atLeastOne(const BigFloat& value)
{
    const BigFloat magnitude = zqAbs(value);
    return magnitude.Operator_Compare(int32_t{1}) > 0 ? magnitude : BigFloat::Operator_Convert(1.0);
}

struct Setting {
    const char* name;
    int digits;                    // 0: each case's own
    const char* locale = nullptr;  // the session's LANG and LC_ALL; none: the tests' own
};

class Window1Cases : public ::testing::TestWithParam<Setting> {};

TEST_P(Window1Cases, EveryCaseConvergesToItsReferenceRoot)
{
    const Setting& setting = GetParam();
    const std::vector<Reference> references = loadReferences();
    ASSERT_FALSE(references.empty()) << "cannot read " << kCasesFile;

    QProcess runner;
    if (setting.locale) {
        // The locale must be available on this machine, or the case fails instead of running the
        // runner in some other locale.
        const ScopedLocale available(setting.locale, ",");
        ASSERT_TRUE(available.active());
        QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
        // Both variables are set because LC_ALL overrides LANG, and one could otherwise be
        // inherited from the system environment.
        session.insert(QStringLiteral("LANG"), QString::fromLatin1(setting.locale));
        session.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(setting.locale));
        runner.setProcessEnvironment(session);
    }
    QStringList arguments;
    // A digits value of 0 leaves out --digits, so the runner uses each case's own digits.
    if (setting.digits > 0)
        arguments << QStringLiteral("--digits") << QString::number(setting.digits);
    arguments << QString::fromLatin1(kCasesFile);
    runner.start(QStringLiteral(ZERIFEX_CASES_PROGRAM), arguments);
    // A timeout of -1 waits without limit, since runs at 1,000 figures can take long.
    ASSERT_TRUE(runner.waitForStarted(-1));
    ASSERT_TRUE(runner.waitForFinished(-1));
    ASSERT_EQ(runner.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(runner.readAllStandardOutput()).split(u'\n');
    // The trailing newline leaves an empty last element. Dropping it makes the line count equal
    // the number of cases.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(references.size()));

    for (size_t i = 0; i < references.size(); ++i) {
        const Reference& ref = references[i];
        SCOPED_TRACE(ref.name);
        const QStringList out = lines[static_cast<qsizetype>(i)].split(u'\t');
        // kColumns is the last enumerator, so it equals the column count, 8.
        ASSERT_EQ(out.size(), kColumns) << lines[static_cast<qsizetype>(i)].toStdString();
        EXPECT_EQ(out[kName].toStdString(), ref.name);
        EXPECT_EQ(out[kCompileMessages].toStdString(), "Good compile!");
        EXPECT_EQ(out[kCalculateMessages].toStdString(), "");
        EXPECT_EQ(out[kIterateMessages].toStdString(), "") << "no failure message";
        bool isNumber = false;
        // The time column is only checked to be a number.
        out[kTime].toDouble(&isNumber);
        EXPECT_TRUE(isNumber) << out[kTime].toStdString();

        // With digits 1000 and ref.digits 30, common is min(1000, 40) = 40. With digits 16 and
        // ref.digits 50, common is 16.
        const int digits = setting.digits > 0 ? setting.digits : ref.digits;
        // The reference holds max(40, digits) figures: compare to what both sides carry.
        const int common = std::min(digits, std::max(40, ref.digits));
        // The precision gets twenty guard figures above the larger of digits and 40, e.g. 60 at 16
        // digits.
        zqSetPrecision(std::max(digits, 40) + 20);

        const QStringList fAtStart = out[kFAtStart].split(u',');
        ASSERT_EQ(fAtStart.size(), ref.fAtX0.size());
        // The largest |f(x0)| term, at least 1, becomes the scale for the residuals checked at the
        // root.
        BigFloat termScale = BigFloat::Operator_Convert(1.0);
        for (qsizetype k = 0; k < fAtStart.size(); ++k) {
            const BigFloat expected = number(ref.fAtX0[k]);
            if (atLeastOne(expected).Operator_Compare(termScale) > 0)
                termScale = atLeastOne(expected);
            // Correct to about digits - 2 figures relative to the size of the terms.
            EXPECT_TRUE(within(number(fAtStart[k]), expected, 3 - std::min(digits, 40), atLeastOne(expected)))
                << "f(" << k << ") at x0: " << fAtStart[k].toStdString() << " against " << ref.fAtX0[k].toStdString();
        }

        // Each root component is checked relative to its reference: at common 32, |x - root| <=
        // 1e-31 * |root|.
        const QStringList x = out[kX].split(u',');
        ASSERT_EQ(x.size(), ref.solution.size());
        for (qsizetype k = 0; k < x.size(); ++k) {
            const BigFloat expected = number(ref.solution[k]);
            EXPECT_TRUE(within(number(x[k]), expected, 1 - common, zqAbs(expected)))
                << "x(" << k << "): " << x[k].toStdString() << " against " << ref.solution[k].toStdString();
        }

        // The residuals are checked against zero, absolute but scaled by termScale: at 32 digits
        // with termScale 10, the bound is 1e-28.
        const QStringList f = out[kF].split(u',');
        ASSERT_EQ(f.size(), ref.solution.size());
        for (qsizetype k = 0; k < f.size(); ++k)
            EXPECT_TRUE(within(number(f[k]), BigFloat::Operator_Convert(0.0), 3 - digits, termScale))
                << "f(" << k << ") at the root: " << f[k].toStdString();
    }
}

// GermanSession keeps each case's own digits and changes only the session locale.
const Setting kSettings[] = {
    {"OwnDigits", 0}, {"Digits16", 16}, {"Digits32", 32}, {"Digits100", 100}, {"Digits1000", 1000},
    {"GermanSession", 0, kCommaDecimalLocale},
};

// The setting's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(ReferenceSystems, Window1Cases, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
