/*
 * Printing over one QPrinter. PrinterSetup owns a screen-resolution printer that the page-setup
 * and printer dialogs edit through RunModal, and OpenPrinterDialog wraps that same printer in a
 * Graphics once accepted. Graphics buffers the current page's drawing as closures and replays them
 * with a single QPainter in flushPage, which NextPage, the destructor and a pending page break
 * call. StyledTextPrinter lays out a clone of the document, records each line's bottom and walks a
 * position through those bottoms, queueing one clipped band of text per block.
 */
#include "printing.h"

#include "modal.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

// ---- PrinterSetup

PrinterSetup::PrinterSetup()
    : m_printer(std::make_shared<QPrinter>(QPrinter::ScreenResolution))
{
}

bool PrinterSetup::PageSetupDialog(Window* parent)
{
    ModalRequest request;
    request.kind = ModalKind::PageSetup;
    request.window = parent;
    request.printer = m_printer.get();
    return RunModal(request).accepted;
}

// Sizes are in pixels at the printer's resolution: the paint rect leaves out the margins, while
// the full rect is the whole sheet.
int PrinterSetup::Width() const { return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width(); }
int PrinterSetup::Height() const { return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height(); }
int PrinterSetup::PageWidth() const { return m_printer->pageLayout().fullRectPixels(m_printer->resolution()).width(); }
int PrinterSetup::PageHeight() const { return m_printer->pageLayout().fullRectPixels(m_printer->resolution()).height(); }

// ---- Graphics

Graphics::Graphics(std::shared_ptr<QPrinter> printer)
    : m_printer(std::move(printer))
{
    // Read before the reset below, so Copies() keeps the dialog's choice.
    m_copies = m_printer->copyCount();
    // A range is taken only for PageRange with fromPage above 0, and a smaller toPage is raised:
    // from 5 to 0 gives 5 to 5. Otherwise the range stays 1 to the largest int.
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        m_firstPage = m_printer->fromPage();
        m_lastPage = std::max(m_printer->toPage(), m_firstPage);
    }
    m_printer->setCopyCount(1); // the program prints each copy itself
}

Graphics::~Graphics()
{
    // Returns before anything is flushed, so the printer receives no page.
    if (m_discarded)
        return;
    // With nothing sent yet one flush still runs, so an empty job gives a single blank page; after
    // a trailing NextPage nothing is pending, so no blank page follows.
    if (!m_pageOperations.empty() || m_pagesPrinted == 0)
        flushPage();
    if (m_painter)
        m_painter->end();
}

int Graphics::Width() const { return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width(); }
int Graphics::Height() const { return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height(); }

void Graphics::flushPage()
{
    // The first flush begins the painter, which opens the first page; later flushes call newPage
    // instead. If begin fails, the painter stays inactive and every later page's drawing is
    // dropped uncounted.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get())) {
            m_pageOperations.clear();
            return; // the printer refused the job; nothing can be drawn
        }
    } else if (!m_painter->isActive()) {
        m_pageOperations.clear();
        return;
    } else {
        m_printer->newPage();
    }
    for (const auto& operation : m_pageOperations) {
        // save and restore keep one operation's translation and clip from reaching the next.
        m_painter->save();
        operation(*m_painter);
        m_painter->restore();
    }
    m_pageOperations.clear();
    ++m_pagesPrinted;
}

void Graphics::NextPage()
{
    flushPage();
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    // A rectangle covering the whole paint area, such as ClearRect(0, 0, Width(), Height()), drops
    // the pending drawing instead of painting white over it.
    if (x <= 0 && y <= 0 && x + width >= Width() && y + height >= Height()) {
        m_pageOperations.clear(); // the whole page: nothing of it remains
        return;
    }
    draw([=](QPainter& painter) { painter.fillRect(x, y, width, height, Qt::white); });
}

void Graphics::draw(std::function<void(QPainter&)> operation)
{
    // A one-shot break: it starts a new page only when the current one already holds drawing.
    if (m_newPageBeforeNextDraw) {
        m_newPageBeforeNextDraw = false;
        if (!m_pageOperations.empty())
            flushPage();
    }
    m_pageOperations.push_back(std::move(operation));
}

std::shared_ptr<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent)
{
    ModalRequest request;
    request.kind = ModalKind::PrinterDialog;
    request.window = parent;
    request.printer = setup.printer().get();
    if (!RunModal(request).accepted)
        return nullptr;
    // The Graphics shares the setup's printer, so its constructor reads the copies and range the
    // dialog just set.
    return std::make_shared<Graphics>(setup.printer());
}

// ---- StyledTextPrinter

StyledTextPrinter::StyledTextPrinter(std::shared_ptr<Graphics> g, const QTextDocument& document, int width)
    : m_graphics(std::move(g))
    , m_document(document.clone())
{
    // Zero margin and the given text width make layout positions match the band coordinates
    // DrawBlock uses.
    m_document->setDefaultFont(document.defaultFont());
    m_document->setDocumentMargin(0);
    m_document->setTextWidth(width);
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // Each line's bottom in document coordinates: the block's top plus the line's offset
            // and height.
            m_lineBottoms.push_back(blockRect.top() + line.y() + line.height());
        }
    }
    // Sorted so the upper_bound searches in DrawBlock work.
    std::sort(m_lineBottoms.begin(), m_lineBottoms.end());
    if (m_graphics)
        m_graphics->m_newPageBeforeNextDraw = true;
}

void StyledTextPrinter::DrawBlock(int x, int y, int height)
{
    if (Eof() || height <= 0)
        return;
    // With bottoms 20, 40, 60, position 0 and height 50, the limit is 50 and the block ends at 40.
    // At position 40 with height 10 no line ends by 50, so the line ending at 60 is cut at 50.
    const double limit = m_position + height;
    // The last line that ends within the block; at least the next line, cut at the limit.
    auto after = std::upper_bound(m_lineBottoms.begin(), m_lineBottoms.end(), limit);
    double end = after == m_lineBottoms.begin() ? limit : *(after - 1);
    // Not Eof means m_position is below the last bottom, so this upper_bound always finds a line.
    if (end <= m_position)
        end = std::min(limit, *std::upper_bound(m_lineBottoms.begin(), m_lineBottoms.end(), m_position));
    const double top = m_position;
    m_position = end;
    // Without a Graphics the position still advances.
    if (!m_graphics)
        return;
    // The queued closure holds its own reference, so the document outlives this printer until the
    // page is flushed.
    std::shared_ptr<QTextDocument> document = m_document;
    m_graphics->draw([document, x, y, top, end](QPainter& painter) {
        // Moves the band's top, top in document coordinates, to y on the page.
        painter.translate(x, y - top);
        DrawTextBand(painter, *document, top, end);
    });
}

void DrawTextBand(QPainter& painter, const QTextDocument& document, double top, double bottom)
{
    constexpr double kEdge = 0.5; // less than any line's height
    const QRectF band(0, top, document.textWidth(), bottom - top);
    // The clip cuts off any part of a line that crosses the band's edges, such as a tall line cut
    // in DrawBlock.
    painter.setClipRect(band);
    QAbstractTextDocumentLayout::PaintContext context;
    // The text is drawn in the painter's current pen colour.
    context.palette.setColor(QPalette::Text, painter.pen().color());
    // The layout draws every line that meets its clip, edges included.
    context.clip = band.adjusted(0, kEdge, 0, -kEdge);
    document.documentLayout()->draw(&painter, context);
}

bool StyledTextPrinter::Eof() const
{
    // An empty document is at its end from the start.
    return m_lineBottoms.empty() || m_position >= m_lineBottoms.back();
}
