// Printing into PDF files through File > Print and the help window's "Print Help" button: the
// pages that come out for page ranges and copies, and what a cancel stops.

#include "shell_fixture.h"

#include "app/helpwindow.h"

#include <QDir>
#include <QRegularExpression>

using shell_test::fileBytes;

namespace shell_test {

// Pages in a PDF file: its page objects.
inline int pdfPageCount(const QString& path)
{
    const QString text = QString::fromLatin1(fileBytes(path));
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

// Whether any text was drawn into a PDF file: it then holds a font object.
inline bool pdfHasText(const QString& path)
{
    return QString::fromLatin1(fileBytes(path)).contains(QRegularExpression(QStringLiteral("/Type\\s*/Font\\b")));
}

struct PrintRow {
    const char* name;
    double pages;   // length of the equations text in pages; 0: one short line, -1: empty
    int copies;
    int firstPage;  // 0, 0: all pages
    int lastPage;
    int expected;   // pages in the PDF file
};

} // namespace shell_test

using shell_test::pdfHasText;
using shell_test::pdfPageCount;
using shell_test::PrintRow;

class PrintingTest : public ShellFixture {
protected:
    // Prints the front main window's equations into a new PDF file; its page count.
    int printMain(int copies = 1, int first = 0, int last = 0)
    {
        const QString pdf = path(QStringLiteral("out%1.pdf").arg(++m_files));
        modals().printToPdf(pdf, copies, first, last);
        EXPECT_TRUE(choose(frontMain(), QStringLiteral("FilePrint")));
        return pdfPageCount(pdf);
    }

    static QString lines(int count)
    {
        QStringList text;
        for (int i = 0; i < count; ++i)
            text << QStringLiteral("f(%1) = x(%1)^2 - %1").arg(i);
        return text.join(u'\r');
    }

    // How many lines of the equations area fill one printed page.
    int linesPerPage()
    {
        static int found = 0; // the same for every test: found once
        if (found > 0)
            return found;
        TextArea* area = frontMain()->TextAreaScript();
        int low = 1, high = 4000; // 'high' lines take more than one page
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            area->SetText(lines(middle));
            (printMain() > 1 ? high : low) = middle;
        }
        found = low;
        return found;
    }

    QString textOfPages(double pages)
    {
        if (pages < 0)
            return QString();
        if (pages == 0)
            return QStringLiteral("f(0) = x(0) - 1\r");
        return lines(static_cast<int>(pages * linesPerPage()));
    }

private:
    int m_files = 0;
};

class PrintRangeTest : public PrintingTest, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(PrintRangeTest, ThePagesOfTheRangeComeOutOncePerCopy)
{
    const PrintRow& row = GetParam();
    const QString text = textOfPages(row.pages);
    frontMain()->TextAreaScript()->SetText(text);
    if (row.pages > 0)
        ASSERT_EQ(printMain(), static_cast<int>(row.pages) + 1) << "the text is not as long as the row needs";
    EXPECT_EQ(printMain(row.copies, row.firstPage, row.lastPage), row.expected);
    EXPECT_EQ(frontMain()->TextAreaScript()->Text(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Printing, PrintRangeTest,
    ::testing::Values(
        PrintRow{"ShortTextOnePage", 0, 1, 0, 0, 1},
        PrintRow{"EmptyTextOnePage", -1, 1, 0, 0, 1},
        PrintRow{"FivePagesAll", 4.5, 1, 0, 0, 5},
        PrintRow{"FivePagesRange2To3", 4.5, 1, 2, 3, 2},
        PrintRow{"FivePagesRange3To3", 4.5, 1, 3, 3, 1},
        PrintRow{"FivePagesRangeBeyondTheEnd", 4.5, 1, 4, 9, 2},
        PrintRow{"ShortTextTwoCopies", 0, 2, 0, 0, 2},
        PrintRow{"FivePagesRange2To3TwoCopies", 4.5, 2, 2, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A range after the end of the text: every block lies before the range, the last one included,
// so nothing reaches the paper, not even a blank page, and the user is told.
TEST_F(PrintingTest, ARangeAfterTheTextPrintsNothingAndSaysSo)
{
    frontMain()->TextAreaScript()->SetText(textOfPages(2.5));
    const QString inRange = path(QStringLiteral("in-range.pdf"));
    modals().printToPdf(inRange, 1, 3, 3);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FilePrint")));
    ASSERT_TRUE(pdfHasText(inRange));
    EXPECT_TRUE(modals().messages().isEmpty());
    const QString after = path(QStringLiteral("after.pdf"));
    modals().printToPdf(after, 1, 5, 6);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FilePrint")));
    EXPECT_FALSE(QFile::exists(after)) << pdfPageCount(after) << " pages printed";
    EXPECT_EQ(modals().messages(),
              QStringList{QStringLiteral("Nothing was printed: the chosen pages lie beyond the end of the text.")});
}

TEST_F(PrintingTest, CancellingThePageSetupShowsNoPrinterDialog)
{
    modals().cancel(ModalKind::PageSetup);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FilePrint")));
    EXPECT_EQ(modals().count(ModalKind::PageSetup), 1);
    EXPECT_EQ(modals().count(ModalKind::PrinterDialog), 0);
}

TEST_F(PrintingTest, CancellingThePrinterDialogPrintsNothing)
{
    modals().cancel(ModalKind::PrinterDialog);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FilePrint")));
    EXPECT_EQ(modals().count(ModalKind::PrinterDialog), 1);
    EXPECT_TRUE(QDir(path(QString())).entryList(QDir::Files).isEmpty());
}

// The help window prints its help text just as a main window prints the same text.
TEST_F(PrintingTest, PrintHelpPrintsTheHelpText)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("HelpNewtonsMethodHelp")));
    HelpWindow* help = HelpWindowImplicitInstance();
    const QString helpPdf = path(QStringLiteral("help.pdf"));
    modals().printToPdf(helpPdf);
    help->PushButton1()->Push();
    EXPECT_EQ(modals().count(ModalKind::PageSetup), 1);
    EXPECT_EQ(modals().count(ModalKind::PrinterDialog), 1);
    const int helpPages = pdfPageCount(helpPdf);
    EXPECT_GE(helpPages, 1);

    frontMain()->TextAreaScript()->SetText(help->TextAreaHelp()->Text());
    EXPECT_EQ(printMain(), helpPages);
}
