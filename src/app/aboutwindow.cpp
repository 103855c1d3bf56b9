/*
 * Builds the about box. Layout gives the window a fixed 408 by 268 size, a white background and
 * closing by Escape, and CreateControls adds a rounded frame, a bold label parented to that frame
 * and a canvas showing NewtonPicture(). The accessors find those controls again by the names they
 * were added under, and AboutWindowImplicitInstance returns the instance the framework keeps.
 */
#include "app/aboutwindow.h"

#include "app/helpwindow.h"

void AboutWindow::Layout()
{
    SetTitle(QStringLiteral("About Zerifex"));
    SetWidth(408);
    SetHeight(268);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetFrame(3);
    // Not resizeable, so the frame and label positions below are laid out for that fixed size
    // only.
    SetResizeable(false);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetMaximizeButton(true);
    SetPlacement(1);
    SetHasBackColor(true);
    SetBackColor(QColor(0xFF, 0xFF, 0xFF));
    SetVisible(true);
    SetCloseOnEscape(true);
}

// File > Close (Cmd+W) closes this window when it is in front.
void AboutWindow::AddMenuHandlers()
{
    // The comma operator runs Close and then yields true, so the menu item counts as handled
    // whatever Close does.
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return Close(), true; });
}

void AboutWindow::CreateControls() { _CreateControls0(); }

void AboutWindow::_CreateControls0()
{
    AddControl<RoundRectangle>(QStringLiteral("RoundRectangle1"));
    RoundRectangle* frame = RoundRectangle1();
    frame->SetLeft(34);
    frame->SetTop(150);
    frame->SetWidth(340);
    frame->SetHeight(100);
    frame->SetOvalWidth(16);
    frame->SetOvalHeight(16);
    frame->SetBorderWidth(3);
    frame->SetBorderColor(QColor(0x12, 0x29, 0xFF));
    frame->SetFillColor(QColor(0xFF, 0xFF, 0xFF));
    frame->SetTabIndex(4);

    // The name and version sit on the rounded frame, 20 in from its left and top edges.
    AddControl<Label>(QStringLiteral("StaticText2"), frame);
    Label* text = StaticText2();
    text->SetLeft(54);
    text->SetTop(170);
    text->SetWidth(303);
    text->SetHeight(62);
    text->SetLockLeft(false);
    text->SetLockTop(false);
    text->SetText(QStringLiteral("Zerifex 1.0"));
    text->SetMultiline(true);
    text->SetTextFont(QStringLiteral("System"));
    text->SetTextSize(14);
    text->SetBold(true);
    text->SetTextColor(QColor(0x0D, 0x30, 0xFF));
    text->SetTextAlign(1);
    text->SetTransparent(false);
    text->SetSelectable(false);
    text->SetTabIndex(0);

    AddControl<Canvas>(QStringLiteral("Canvas1"));
    Canvas* canvas = Canvas1();
    canvas->SetBackdrop(NewtonPicture());
    canvas->SetLeft(136);
    canvas->SetTop(10);
    canvas->SetWidth(128);
    canvas->SetHeight(128);
    canvas->SetTransparent(true);
    // The picture only shows, so it takes no focus and Tab moves between the other controls.
    canvas->SetAcceptFocus(false);
    canvas->SetTabIndex(3);
}

// Each accessor looks up the same name string that AddControl was given, so renaming a control
// means changing both places.
RoundRectangle* AboutWindow::RoundRectangle1() const
{
    return ControlNamed<RoundRectangle>(QStringLiteral("RoundRectangle1"));
}
Label* AboutWindow::StaticText2() const { return ControlNamed<Label>(QStringLiteral("StaticText2")); }
Canvas* AboutWindow::Canvas1() const { return ControlNamed<Canvas>(QStringLiteral("Canvas1")); }

AboutWindow* AboutWindowImplicitInstance()
{
    return Window::ImplicitInstance<AboutWindow>();
}
