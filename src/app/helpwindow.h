#pragma once
// HelpWindow: the help text in a read-only area under the picture, with a button that prints it.

#include "framework/canvas.h"
#include "framework/picture.h"
#include "framework/printing.h"
#include "framework/pushbutton.h"
#include "framework/textarea.h"
#include "framework/window.h"

#include <memory>

class HelpWindow : public Window {
public:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void _CreateControls0();

    TextArea* TextAreaHelp() const;
    Canvas* Canvas1() const;
    PushButton* PushButton1() const;

    bool TextAreaHelp_KeyDown(TextArea* area, const QString& key);
    void PushButton1_Action(PushButton* button); // "Print Help"

protected:
    HelpWindow() = default;
    friend class Window;

private:
    std::shared_ptr<StyledTextPrinter> mStp; // the print run under way

    void BeginPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    void DoPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    void EndPrinting();
    void PrintOneCopy(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    bool PrintSomeInformation(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
};

// The help window the framework keeps, or a new one.
HelpWindow* HelpWindowImplicitInstance();

// The help text of the application's resources (CR line ends).
QString HelpText();

// The picture "Newton.jpg", read from the application's resources on first use and kept for the
// rest of the run (null while it cannot be loaded; the next call tries again).
PicturePtr NewtonPicture();
