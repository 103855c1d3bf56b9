// Printing into PDF files through the modal seam: page setup, printer dialog, Graphics and the
// styled-text printer, driven the way the program's print procedure drives them.
#include "windowfixture.h"

#include "framework/modalrecorder.h"
#include "framework/printing.h"
#include "framework/textarea.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Pages in a PDF file: its page objects.
int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

// One pass over the requested page range, as the program prints one copy.
void printOneCopy(const std::shared_ptr<Graphics>& g, PrinterSetup& ps, const TextArea* area)
{
    std::shared_ptr<StyledTextPrinter> printer = area->styledTextPrinter(g, ps.Width());
    for (int page = 1;; ++page) {
        printer->DrawBlock(0, 0, ps.Height());
        if (printer->Eof())
            break;
        if (g->FirstPage() <= page && page < g->LastPage())
            g->NextPage();
        else if (page == g->LastPage())
            break;
        else
            g->ClearRect(0, 0, g->Width(), g->Height());
    }
}

// Prints 'area' with the answers queued on 'recorder'; the number of blocks of a copy when asked.
void printArea(PrinterSetup& ps, const TextArea* area)
{
    if (!ps.PageSetupDialog())
        return;
    std::shared_ptr<Graphics> g = OpenPrinterDialog(ps);
    if (!g)
        return;
    for (int copy = 0; copy < g->Copies(); ++copy)
        printOneCopy(g, ps, area);
}

// Lines of text that fill about 'pages' pages of 'ps' in the area's font.
QString textOfPages(double pages, const PrinterSetup& ps, const TextArea* area)
{
    const double lineHeight = QFontMetricsF(area->edit()->document()->defaultFont()).height();
    const int lines = static_cast<int>(pages * ps.Height() / lineHeight);
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("f(%1) = x(%1)^2 - %1").arg(i);
    return text.join(u'\r');
}

ScriptedWindow* windowWithArea()
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) { w->AddControl<TextArea>("TextAreaScript"); };
    return Window::Make<ScriptedWindow>(hooks);
}

// Blocks the styled-text printer cuts the text into, without printing.
int blocksOf(const TextArea* area, PrinterSetup& ps)
{
    auto g = std::make_shared<Graphics>(ps.printer());
    StyledTextPrinter printer(nullptr, *area->edit()->document(), ps.Width());
    int blocks = 0;
    do {
        printer.DrawBlock(0, 0, ps.Height());
        ++blocks;
    } while (!printer.Eof() && blocks < 1000);
    ps.printer()->setOutputFormat(QPrinter::NativeFormat); // nothing was sent
    return blocks;
}

struct PrintRow {
    const char* name;
    double pages;   // length of the text in pages (0: empty text)
    int copies;
    int firstPage;  // 0, 0: all pages
    int lastPage;
    int expected;   // pages in the PDF
};

class PrintingTest : public WindowFixture, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(PrintingTest, PdfHoldsTheRequestedPages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    ScriptedWindow* window = windowWithArea();
    TextArea* area = window->ControlNamed<TextArea>("TextAreaScript");
    {
        PrinterSetup ps;
        area->SetText(GetParam().pages > 0 ? textOfPages(GetParam().pages, ps, area) : QString());
        ModalRecorder recorder;
        recorder.printToPdf(pdf, GetParam().copies, GetParam().firstPage, GetParam().lastPage);
        printArea(ps, area);
        EXPECT_EQ(recorder.count(ModalKind::PageSetup), 1);
        EXPECT_EQ(recorder.count(ModalKind::PrinterDialog), 1);
    }
    EXPECT_EQ(pdfPageCount(pdf), GetParam().expected);
    window->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintingTest, ::testing::Values(
    PrintRow{"ShortTextOnePage", 0.1, 1, 0, 0, 1},
    PrintRow{"EmptyTextOnePage", 0, 1, 0, 0, 1},
    PrintRow{"FivePagesAll", 4.5, 1, 0, 0, 5},
    PrintRow{"FivePagesRange2To3", 4.5, 1, 2, 3, 2},
    PrintRow{"FivePagesRange4To4", 4.5, 1, 4, 4, 1},
    PrintRow{"RangeBeyondTheEnd", 4.5, 1, 4, 99, 2},
    PrintRow{"TwoCopiesShortText", 0.1, 2, 0, 0, 2},
    PrintRow{"TwoCopiesRange2To3", 4.5, 2, 2, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFixture, FivePageTextIsCutIntoFiveBlocks)
{
    ScriptedWindow* window = windowWithArea();
    TextArea* area = window->ControlNamed<TextArea>("TextAreaScript");
    PrinterSetup ps;
    area->SetText(textOfPages(4.5, ps, area));
    EXPECT_EQ(blocksOf(area, ps), 5);
    area->SetText(textOfPages(0.1, ps, area));
    EXPECT_EQ(blocksOf(area, ps), 1);
    window->Close();
}

TEST_F(WindowFixture, CancelledDialogsPrintNothing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("never.pdf");
    ScriptedWindow* window = windowWithArea();
    TextArea* area = window->ControlNamed<TextArea>("TextAreaScript");
    area->SetText("f(0) = x(0)\r");
    {
        ModalRecorder recorder;
        recorder.cancel(ModalKind::PageSetup);
        recorder.printToPdf(pdf);
        PrinterSetup ps;
        printArea(ps, area);
        EXPECT_EQ(recorder.count(ModalKind::PrinterDialog), 0); // page setup cancelled first
        recorder.cancel(ModalKind::PrinterDialog);
    }
    {
        ModalRecorder recorder;
        recorder.cancel(ModalKind::PrinterDialog);
        PrinterSetup ps;
        EXPECT_TRUE(ps.PageSetupDialog());
        EXPECT_EQ(OpenPrinterDialog(ps), nullptr);
    }
    EXPECT_FALSE(QFile::exists(pdf));
    window->Close();
}

TEST_F(WindowFixture, PrinterGraphicsCarriesTheDialogsChoice)
{
    QTemporaryDir dir;
    ModalRecorder recorder;
    recorder.printToPdf(dir.filePath("x.pdf"), 3, 2, 7);
    PrinterSetup ps;
    EXPECT_GT(ps.Width(), 0);
    EXPECT_GT(ps.Height(), ps.Width()); // portrait by default
    std::shared_ptr<Graphics> g = OpenPrinterDialog(ps);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Copies(), 3);
    EXPECT_EQ(g->FirstPage(), 2);
    EXPECT_EQ(g->LastPage(), 7);
    EXPECT_EQ(g->Width(), ps.Width());
    EXPECT_EQ(g->Height(), ps.Height());
}

TEST_F(WindowFixture, AllPagesRunFromOneToTheLargestPage)
{
    QTemporaryDir dir;
    ModalRecorder recorder;
    recorder.printToPdf(dir.filePath("x.pdf"));
    PrinterSetup ps;
    std::shared_ptr<Graphics> g = OpenPrinterDialog(ps);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Copies(), 1);
    EXPECT_EQ(g->FirstPage(), 1);
    EXPECT_EQ(g->LastPage(), std::numeric_limits<int>::max());
}

// A paint device that keeps the text of every text item drawn on it, clipped or not, as a PDF
// keeps it.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts;

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 600;
        case PdmHeight: return 800;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), m_texts(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& m_texts;
    };
    mutable Engine m_engine{texts};
};

// Cut into bands at line bottoms, as the printer cuts pages, every line is drawn exactly once:
// the lines that touch a band's edges are not drawn into it as well.
TEST_F(WindowFixture, EachLineIsDrawnIntoOneBandOnly)
{
    QTextDocument document;
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("f(%1) = x(%1)^2 - %1").arg(i);
    document.setPlainText(lines.join(u'\n'));
    document.setDocumentMargin(0);
    document.setTextWidth(400);
    QList<double> bottoms;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = document.documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        bottoms << rect.top() + line.y() + line.height();
    }
    TextRecorder device;
    QPainter painter(&device);
    double top = 0;
    for (int cut : {2, 5, 6, 11}) { // bands of 3, 3, 1 and 5 lines
        DrawTextBand(painter, document, top, bottoms[cut]);
        top = bottoms[cut];
    }
    painter.end();
    QStringList drawn = device.texts;
    for (QString& text : drawn)
        text = text.trimmed();
    EXPECT_EQ(drawn, lines);
}

} // namespace
