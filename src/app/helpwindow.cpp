/*
 * Builds the help window: a read-only styled text area filled from the bundled help text, a canvas
 * showing a cached picture, and a "Print Help" button. Reading any resource first calls
 * registerResources, so Qt's resource registration happens before a file or picture is opened. The
 * button hands DoPrinting to the shared print procedure, which calls PrintOneCopy once per copy.
 * Each copy creates a styled-text printer in mStp, draws page-height blocks until the text or the
 * page range ends, then drops the printer. mStp is set only between BeginPrinting and EndPrinting,
 * so PrintSomeInformation relies on that order.
 */
#include "app/helpwindow.h"

#include "app/print_procedure.h"

#include <QFile>

// The resources live in this static library; their registration has to be asked for.
static void registerResources()
{
    // A static local is initialised only on the first call, so Q_INIT_RESOURCE runs once however
    // often HelpText or NewtonPicture are called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(zerifex);
        return true;
    }();
    (void)registered;
}

namespace {

// Returns a reference so NewtonPicture can both test and fill the one shared slot.
PicturePtr& pictureCache()
{
    static PicturePtr cache; // lives for the run once a picture has loaded
    return cache;
}

} // namespace

QString HelpText()
{
    registerResources();
    QFile file(QStringLiteral(":/help/help.txt"));
    // A missing or unreadable resource gives an empty string, so the text area is left blank
    // rather than anything failing.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

PicturePtr NewtonPicture()
{
    registerResources();
    PicturePtr& cache = pictureCache();
    // A null cache means not loaded yet or the last load failed, so every call retries until one
    // load succeeds; after that the same picture is handed out each time.
    if (!cache)
        cache = Picture::OpenFromApp(QStringLiteral("Newton.jpg"));
    return cache;
}

void HelpWindow::Layout()
{
    SetTitle(QStringLiteral("Zerifex Help"));
    SetWidth(586);
    SetHeight(530);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetFrame(0);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetMaximizeButton(false);
    SetResizeable(true);
    SetPlacement(3);
    SetHasBackColor(true);
    SetBackColor(QColor(0xFF, 0xFF, 0xFF));
    SetVisible(true);
    SetCloseOnEscape(true);
}

// File > Close (Cmd+W) closes this window when it is in front.
void HelpWindow::AddMenuHandlers()
{
    // The comma expression runs Close() and then yields true as the handler's result.
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return Close(), true; });
}

void HelpWindow::CreateControls() { _CreateControls0(); }

void HelpWindow::_CreateControls0()
{
    // The name given here must match the one each accessor below looks up, or the accessor will
    // not return this control.
    AddControl<TextArea>(QStringLiteral("TextAreaHelp"));
    TextArea* help = TextAreaHelp();
    help->SetLeft(20);
    help->SetTop(154);
    help->SetWidth(546);
    help->SetHeight(354);
    help->SetLockLeft(true);
    help->SetLockTop(true);
    help->SetLockRight(true);
    help->SetLockBottom(true);
    help->SetReadOnly(true);
    help->SetStyled(true);
    help->SetMultiline(true);
    help->SetScrollbarVertical(true);
    help->SetScrollbarHorizontal(false);
    help->SetBorder(true);
    help->SetAcceptTabs(false);
    help->SetAlignment(0);
    help->SetTextFont(QStringLiteral("System"));
    help->SetTextSize(0);
    help->SetBackColor(QColor(0xFF, 0xFF, 0xFF));
    help->SetTextColor(QColor(0, 0, 0));
    help->SetTabIndex(2);
    // The help text is read when the controls are created, so the area holds it as it was when the
    // window was built.
    help->SetText(HelpText());
    help->KeyDown.connect([this](TextArea* area, const QString& key) { return TextAreaHelp_KeyDown(area, key); });

    AddControl<Canvas>(QStringLiteral("Canvas1"));
    Canvas* canvas = Canvas1();
    // The backdrop may be null when the picture could not be loaded.
    canvas->SetBackdrop(NewtonPicture());
    canvas->SetLeft(220);
    canvas->SetTop(14);
    canvas->SetWidth(128);
    canvas->SetHeight(128);
    canvas->SetTransparent(true);
    canvas->SetAcceptFocus(false);
    canvas->SetTabIndex(3);

    AddControl<PushButton>(QStringLiteral("PushButton1"));
    PushButton* print = PushButton1();
    print->SetLeft(46);
    print->SetTop(96);
    print->SetWidth(104);
    print->SetHeight(20);
    print->SetCaption(QStringLiteral("Print Help"));
    print->SetDefault(false);
    print->SetCancel(false);
    print->SetTextFont(QStringLiteral("System"));
    print->SetTextSize(0);
    print->SetTabIndex(4);
    print->Action.connect([this](PushButton* button) { PushButton1_Action(button); });
}

TextArea* HelpWindow::TextAreaHelp() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaHelp")); }
Canvas* HelpWindow::Canvas1() const { return ControlNamed<Canvas>(QStringLiteral("Canvas1")); }
PushButton* HelpWindow::PushButton1() const { return ControlNamed<PushButton>(QStringLiteral("PushButton1")); }

bool HelpWindow::TextAreaHelp_KeyDown(TextArea*, const QString&) { return false; }

void HelpWindow::PushButton1_Action(PushButton*)
{
    // The lambda runs only after both the page setup and the printer dialog were confirmed.
    RunPrintRequest(this, [this](const std::shared_ptr<Graphics>& g, const PrinterSetup& ps) {
        DoPrinting(g, ps);
    });
}

void HelpWindow::DoPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    PrintCopies(g, &ps, [this](const std::shared_ptr<Graphics>& graphics, const PrinterSetup& setup) {
        PrintOneCopy(graphics, setup);
    });
}

void HelpWindow::PrintOneCopy(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    BeginPrinting(g, ps);
    // PrintPageRange calls the lambda once per page; its answer, whether text remains, is what
    // ends or continues the page loop.
    PrintPageRange(*g, [&] { return PrintSomeInformation(g, ps); });
    EndPrinting();
}

void HelpWindow::BeginPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    // The printer lays the text out at the page width and is kept in mStp so that every
    // PrintSomeInformation call of this copy draws from the same printer.
    mStp = TextAreaHelp()->styledTextPrinter(g, ps.Width());
}

bool HelpWindow::PrintSomeInformation(const std::shared_ptr<Graphics>&, const PrinterSetup& ps)
{
    // Draws at the top-left a block no taller than the page; Eof afterwards tells whether any text
    // is left.
    mStp->DrawBlock(0, 0, ps.Height());
    return !mStp->Eof();
}

void HelpWindow::EndPrinting()
{
    // Released after every copy, so the next copy's BeginPrinting starts a fresh printer from the
    // text's beginning.
    mStp.reset();
}

HelpWindow* HelpWindowImplicitInstance()
{
    return Window::ImplicitInstance<HelpWindow>();
}
