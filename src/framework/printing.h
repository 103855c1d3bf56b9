#pragma once
// Printing over QPrinter. A PrinterSetup holds the page chosen in the page-setup dialog;
// OpenPrinterDialog returns the Graphics of a print job, carrying the copies and page range chosen;
// a StyledTextPrinter cuts a text area's styled text into blocks that fit a given height.
//
// Graphics keeps what is drawn on the current page until the page is finished (NextPage, or the
// end of the job when the Graphics goes), so a page wiped whole with ClearRect leaves nothing
// behind in the output. A StyledTextPrinter made while the current page already holds drawing
// (a second copy, say) starts its first block on a new page.

#include <QPrinter>
#include <QRectF>
#include <QTextDocument>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QPainter;
class Window;

class PrinterSetup {
public:
    PrinterSetup();

    // Shows the page-setup dialog for 'parent'; True when the user confirms.
    bool PageSetupDialog(Window* parent = nullptr);

    // The printable area of the page, in the units of the printer graphics.
    int Width() const;
    int Height() const;
    // The whole page.
    int PageWidth() const;
    int PageHeight() const;

    const std::shared_ptr<QPrinter>& printer() const { return m_printer; }

private:
    std::shared_ptr<QPrinter> m_printer;
};

class Graphics {
public:
    explicit Graphics(std::shared_ptr<QPrinter> printer);
    ~Graphics(); // finishes the job: the last page is sent
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Copies and page range chosen in the printer dialog (pages count from 1; all pages: from 1
    // to the largest Integer).
    int Copies() const { return m_copies; }
    int FirstPage() const { return m_firstPage; }
    int LastPage() const { return m_lastPage; }
    int Width() const;
    int Height() const;

    // Ends the current page; drawing goes on on a new one.
    void NextPage();
    // Erases a rectangle of the current page.
    void ClearRect(int x, int y, int width, int height);
    // Draws on the current page.
    void draw(std::function<void(QPainter&)> operation);

    // Pages sent to the printer so far.
    int pagesPrinted() const { return m_pagesPrinted; }
    // Whether anything was drawn: pages sent, or drawing on the current page.
    bool hasOutput() const { return m_pagesPrinted > 0 || !m_pageOperations.empty(); }
    // Ends the job without sending anything (no blank page); only before anything was sent.
    void discard() { m_discarded = m_pagesPrinted == 0; }

private:
    friend class StyledTextPrinter;
    void flushPage();

    std::shared_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::vector<std::function<void(QPainter&)>> m_pageOperations;
    int m_copies = 1;
    int m_firstPage = 1;
    int m_lastPage = std::numeric_limits<int>::max();
    int m_pagesPrinted = 0;
    bool m_newPageBeforeNextDraw = false;
    bool m_discarded = false;
};

// Draws the lines of 'document' (laid out at its text width) that lie between 'top' and 'bottom',
// in document coordinates, clipped to that band. A line that only touches the band's edges is not
// drawn at all: drawn and clipped away, its text would still be in a PDF, found twice by a search.
void DrawTextBand(QPainter& painter, const QTextDocument& document, double top, double bottom);

// Shows the printer dialog for the page setup 'setup'; the job's Graphics, or null when cancelled.
std::shared_ptr<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent = nullptr);

class StyledTextPrinter {
public:
    // Lays out a copy of 'document' at 'width' for printing on 'g', from the start of the text.
    StyledTextPrinter(std::shared_ptr<Graphics> g, const QTextDocument& document, int width);

    // Draws, with its top-left corner at (x, y), the next lines of text that fit into 'height',
    // and moves past them. A line taller than 'height' is cut so that printing goes on.
    void DrawBlock(int x, int y, int height);
    // True once all of the text has been drawn.
    bool Eof() const;

private:
    std::shared_ptr<Graphics> m_graphics;
    std::shared_ptr<QTextDocument> m_document;
    std::vector<double> m_lineBottoms; // in document coordinates, ascending
    double m_position = 0;
};
