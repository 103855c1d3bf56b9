// Window1's layout: the window properties, its 23 controls with their initial contents, the event
// connections and the accessors that reach each control by name.
//
// _CreateControls0 reads as the controls table of the window: one block per control, in creation
// order (which is also the keyboard focus order). Each block registers the control, fetches it
// back by name, applies the class-wide settings and the control's own values, and only then
// connects its events, so that filling in the initial texts raises no handler (a new window is
// not "changed").

#include "app/window1.h"

#include <QColor>
#include <QString>

#include <memory>

#include "app/menubar1.h"
#include "context/script_library.h"

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The sample equations, with the platform's line ends, so a saved document reads as lines in
// other tools; the starting estimates, with carriage-return line ends.
const QString kSampleEquations = QStringLiteral(
    "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\n"
    "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\n"
    "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\n");
const QString kInitialEstimates = QStringLiteral("1\r1\r1\r");

struct Place {
    int left;
    int top;
    int width;
    int height;
};

// Settings every visual control shares: on the window, enabled, anchored to the left and top
// edges only, system font at the default size, plain style, no help tag.
void applyRectDefaults(RectControl* control, const Place& place, bool visible, int tabIndex)
{
    control->SetLeft(place.left);
    control->SetTop(place.top);
    control->SetWidth(place.width);
    control->SetHeight(place.height);
    control->SetLockLeft(true);
    control->SetLockTop(true);
    control->SetLockRight(false);
    control->SetLockBottom(false);
    control->SetEnabled(true);
    control->SetVisible(visible);
    control->SetTextFont(QStringLiteral("System"));
    control->SetTextSize(0);
    control->SetBold(false);
    control->SetItalic(false);
    control->SetUnderline(false);
    control->SetHelpTag(QString());
    control->SetTabIndex(tabIndex);
}

// Multi-line styled text, vertical scroll bar only, border, editable, Tab moves the focus, black
// on white at the default alignment.
void applyTextArea(TextArea* area, const Place& place, bool visible, int tabIndex, const QString& text)
{
    applyRectDefaults(area, place, visible, tabIndex);
    area->SetMultiline(true);
    area->SetStyled(true);
    area->SetScrollbarVertical(true);
    area->SetScrollbarHorizontal(false);
    area->SetBorder(true);
    area->SetReadOnly(false);
    area->SetAcceptTabs(false);
    area->SetAlignment(0);
    area->SetTextColor(kBlack);
    area->SetBackColor(kWhite);
    area->SetText(text);
}

// Single line with a border, editable, plain (no password, no cue text), black on white.
void applyTextField(TextField* field, const Place& place, int tabIndex, const QString& text)
{
    applyRectDefaults(field, place, true, tabIndex);
    field->SetReadOnly(false);
    field->SetPassword(false);
    field->SetCueText(QString());
    field->SetAlignment(0);
    field->SetText(text);
}

// Single line, not selectable, black, opaque and left-aligned unless the caller changes it.
void applyLabel(Label* label, const Place& place, int tabIndex, const QString& text)
{
    applyRectDefaults(label, place, true, tabIndex);
    label->SetMultiline(false);
    label->SetSelectable(false);
    label->SetTextColor(kBlack);
    label->SetTransparent(false);
    label->SetTextAlign(0);
    label->SetText(text);
}

// An ordinary push button: neither the default nor the cancel button.
void applyPushButton(PushButton* button, const Place& place, int tabIndex, const QString& caption)
{
    applyRectDefaults(button, place, true, tabIndex);
    button->SetDefault(false);
    button->SetCancel(false);
    button->SetCaption(caption);
}

}  // namespace

void Window1::Layout()
{
    SetMenuBar(MenuBar1Instance());
    SetWidth(1127);
    SetHeight(743);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetFrame(0);
    SetTitle(QStringLiteral("Newton's Method"));
    SetCloseButton(true);
    SetResizeable(true);
    SetMaximizeButton(false);
    SetMinimizeButton(true);
    // No full-screen button, not composited, no special window definition: the Qt window has
    // none of these unless asked for.
    SetPlacement(0);
    SetVisible(true);
    // Live resizing, not opening full-screen and a shown menu bar are Qt's behaviour already.
    SetHasBackColor(true);
    SetBackColor(kWhite);
}

void Window1::CreateControls()
{
    _CreateControls0();
}

void Window1::_CreateControls0()
{
    int tab = 0;

    // The script engine: not visual, an empty source; compile errors come to this window.
    AddControl(QStringLiteral("RbScriptBF"), std::make_unique<Window1ScriptEngine>(this));
    ++tab;
    RbScriptBF()->setSource(std::string());
    RbScriptBF()->CompilerError = [this](RbScript& engine, int32_t line, int32_t errorNumber,
                                         const std::string& message) {
        RbScriptBF_CompilerError(&engine, line, errorNumber, message);
    };

    AddControl<TextArea>(QStringLiteral("TextAreaPrefix"));
    applyTextArea(TextAreaPrefix(), {1134, 80, 100, 100}, false, tab++,
                  QString::fromStdString(scriptLibraryPrefix()));

    AddControl<Label>(QStringLiteral("Label1"));
    applyLabel(Label1(), {20, 31, 90, 20}, tab++, QStringLiteral("Equations:"));

    AddControl<TextArea>(QStringLiteral("TextAreaScript"));
    applyTextArea(TextAreaScript(), {20, 55, 1087, 256}, true, tab++, kSampleEquations);
    TextAreaScript()->Open.connect([this](RectControl*) { TextAreaScript_Open(TextAreaScript()); });
    TextAreaScript()->DropObject.connect(
        [this](TextArea* area, DragItem* item, int action) { TextAreaScript_DropObject(area, item, action); });
    TextAreaScript()->TextChange.connect([this](TextArea* area) { TextAreaScript_TextChange(area); });

    AddControl<PushButton>(QStringLiteral("PushButton1"));
    applyPushButton(PushButton1(), {240, 463, 150, 20}, tab++, QStringLiteral("Calculate f()"));
    PushButton1()->Action.connect([this](PushButton* button) { PushButton1_Action(button); });

    AddControl<PushButton>(QStringLiteral("PushButton2"));
    applyPushButton(PushButton2(), {448, 318, 80, 20}, tab++, QStringLiteral("Compile"));
    PushButton2()->Action.connect([this](PushButton* button) { PushButton2_Action(button); });

    AddControl<Label>(QStringLiteral("Label2"));
    applyLabel(Label2(), {462, 361, 82, 20}, tab++, QStringLiteral("current x():"));

    AddControl<TextArea>(QStringLiteral("TextAreax"));
    applyTextArea(TextAreax(), {540, 360, 567, 160}, true, tab++, kInitialEstimates);
    TextAreax()->SetWrapAnywhere(true); // a long value fills its lines from its sign and first digits

    AddControl<Label>(QStringLiteral("Label3"));
    applyLabel(Label3(), {462, 526, 96, 20}, tab++, QStringLiteral("current f():"));

    AddControl<TextArea>(QStringLiteral("TextAreaf"));
    applyTextArea(TextAreaf(), {540, 529, 567, 160}, true, tab++, QString());
    TextAreaf()->SetWrapAnywhere(true);

    AddControl<PushButton>(QStringLiteral("PushButton3"));
    applyPushButton(PushButton3(), {240, 500, 150, 20}, tab++, QStringLiteral("Iterate"));
    PushButton3()->Action.connect([this](PushButton* button) { PushButton3_Action(button); });

    AddControl<TextArea>(QStringLiteral("TextAreaSuffix1"));
    applyTextArea(TextAreaSuffix1(), {1150, 192, 100, 100}, false, tab++,
                  QString::fromStdString(scriptLibrarySuffix1()));

    AddControl<Label>(QStringLiteral("Label5"));
    applyLabel(Label5(), {41, 350, 153, 20}, tab++, QStringLiteral("Significant Figures"));
    Label5()->SetBold(true);
    Label5()->SetTextSize(14);
    Label5()->SetTextAlign(1);

    AddControl<Label>(QStringLiteral("Label6"));
    applyLabel(Label6(), {7, 381, 79, 20}, tab++, QStringLiteral("Internal:"));
    Label6()->SetTextAlign(2);

    AddControl<Label>(QStringLiteral("Label7"));
    applyLabel(Label7(), {5, 422, 81, 20}, tab++, QStringLiteral("External:"));
    Label7()->SetTextAlign(2);

    AddControl<TextField>(QStringLiteral("TextFieldIntSF"));
    applyTextField(TextFieldIntSF(), {98, 380, 100, 22}, tab++, QStringLiteral("32"));

    AddControl<TextField>(QStringLiteral("TextFieldExtSF"));
    applyTextField(TextFieldExtSF(), {98, 421, 100, 22}, tab++, QStringLiteral("32"));

    AddControl<TextArea>(QStringLiteral("TextAreaSuffix2"));
    applyTextArea(TextAreaSuffix2(), {1150, 317, 100, 100}, false, tab++,
                  QString::fromStdString(scriptLibrarySuffix2()));

    AddControl<Label>(QStringLiteral("Label8"));
    applyLabel(Label8(), {51, 702, 58, 20}, tab++, QStringLiteral("time:"));

    AddControl<TextField>(QStringLiteral("TextFieldTime"));
    applyTextField(TextFieldTime(), {97, 701, 123, 22}, tab++, QString());

    AddControl<Label>(QStringLiteral("Label9"));
    applyLabel(Label9(), {232, 702, 100, 20}, tab++, QStringLiteral("seconds"));

    AddControl<Label>(QStringLiteral("Label10"));
    applyLabel(Label10(), {364, 20, 155, 23}, tab++, QStringLiteral("Number of equations:"));
    Label10()->SetTransparent(true);

    AddControl<TextField>(QStringLiteral("TextFieldNumEqs"));
    applyTextField(TextFieldNumEqs(), {505, 20, 80, 22}, tab++, QStringLiteral("3"));
}

// ---- accessors: the control registered under the accessor's name, of its class

RbScript* Window1::RbScriptBF() const
{
    return ControlNamed<Window1ScriptEngine>(QStringLiteral("RbScriptBF"));
}
TextArea* Window1::TextAreaPrefix() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaPrefix")); }
Label* Window1::Label1() const { return ControlNamed<Label>(QStringLiteral("Label1")); }
TextArea* Window1::TextAreaScript() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaScript")); }
PushButton* Window1::PushButton1() const { return ControlNamed<PushButton>(QStringLiteral("PushButton1")); }
PushButton* Window1::PushButton2() const { return ControlNamed<PushButton>(QStringLiteral("PushButton2")); }
Label* Window1::Label2() const { return ControlNamed<Label>(QStringLiteral("Label2")); }
TextArea* Window1::TextAreax() const { return ControlNamed<TextArea>(QStringLiteral("TextAreax")); }
Label* Window1::Label3() const { return ControlNamed<Label>(QStringLiteral("Label3")); }
TextArea* Window1::TextAreaf() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaf")); }
PushButton* Window1::PushButton3() const { return ControlNamed<PushButton>(QStringLiteral("PushButton3")); }
TextArea* Window1::TextAreaSuffix1() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaSuffix1")); }
Label* Window1::Label5() const { return ControlNamed<Label>(QStringLiteral("Label5")); }
Label* Window1::Label6() const { return ControlNamed<Label>(QStringLiteral("Label6")); }
Label* Window1::Label7() const { return ControlNamed<Label>(QStringLiteral("Label7")); }
TextField* Window1::TextFieldIntSF() const { return ControlNamed<TextField>(QStringLiteral("TextFieldIntSF")); }
TextField* Window1::TextFieldExtSF() const { return ControlNamed<TextField>(QStringLiteral("TextFieldExtSF")); }
TextArea* Window1::TextAreaSuffix2() const { return ControlNamed<TextArea>(QStringLiteral("TextAreaSuffix2")); }
Label* Window1::Label8() const { return ControlNamed<Label>(QStringLiteral("Label8")); }
TextField* Window1::TextFieldTime() const { return ControlNamed<TextField>(QStringLiteral("TextFieldTime")); }
Label* Window1::Label9() const { return ControlNamed<Label>(QStringLiteral("Label9")); }
Label* Window1::Label10() const { return ControlNamed<Label>(QStringLiteral("Label10")); }
TextField* Window1::TextFieldNumEqs() const { return ControlNamed<TextField>(QStringLiteral("TextFieldNumEqs")); }

Window1* Window1ImplicitInstance()
{
    return Window::ImplicitInstance<Window1>();
}
