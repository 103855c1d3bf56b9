/*
 * Builds the hidden "Save?" dialog: a label and three push buttons laid out from the kButtons
 * table. Each button's action stores its code, 0, 1 or 2, in the application's buttonPushed and
 * hides the dialog. The dialog never closes itself; the window that asked reads buttonPushed once
 * the hide ends the question and acts on it. setSystemFont gives every control the same font and
 * clears all four locks, so no control is anchored to an edge of the non-resizable dialog.
 */
#include "app/savechanges.h"

#include "app/app.h"

namespace {

// The three buttons: name, left edge, caption; "Save" is the default button (Return, when no
// button has the focus), "Cancel" the cancel button (Escape).
struct ButtonRow {
    const char* name;
    int left;
    const char* caption;
    bool isDefault;
    bool isCancel;
};

// Left edges step by 102, a 90-wide button plus a 12 gap: 20, 122, 224, so the last button ends at
// 314 inside the 334-wide window.
constexpr ButtonRow kButtons[] = {
    {"PushButton1", 20, "Don't Save", false, false},
    {"PushButton2", 122, "Cancel", false, true},
    {"PushButton3", 224, "Save", true, false},
};

void setSystemFont(RectControl* control)
{
    control->SetTextFont(QStringLiteral("System"));
    control->SetTextSize(12);
    control->SetBold(false);
    control->SetItalic(false);
    control->SetUnderline(false);
    control->SetLockLeft(false);
    control->SetLockTop(false);
    control->SetLockRight(false);
    control->SetLockBottom(false);
}

// Stores the answer where the closing window reads it, then ends the modal question.
void answer(saveChanges* dialog, int32_t code)
{
    // The code is stored before the hide, so it is already in place when the asking window goes
    // on.
    AppInstance()->buttonPushed = code;
    dialog->Hide();
}

} // namespace

void saveChanges::Layout()
{
    SetTitle(QStringLiteral("Save?"));
    SetWidth(334);
    SetHeight(102);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetFrame(2);
    SetPlacement(0);
    // Starts hidden; it is shown only when a closing window asks its question.
    SetVisible(false);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetResizeable(false);
    SetMaximizeButton(false);
    SetHasBackColor(false);
}

void saveChanges::CreateControls() { _CreateControls0(); }

void saveChanges::_CreateControls0()
{
    AddControl<Label>(QStringLiteral("StaticText1"));
    Label* text = StaticText1();
    text->SetLeft(20);
    text->SetTop(14);
    text->SetWidth(306);
    text->SetHeight(20);
    setSystemFont(text);
    text->SetText(QStringLiteral("Save this window?"));
    text->SetMultiline(false);
    text->SetTextAlign(0);
    text->SetSelectable(false);
    text->SetTextColor(Qt::black);
    text->SetTabIndex(0);

    // The label holds tab index 0; the buttons get 1, 2 and 3 in table order.
    int tabIndex = 1;
    for (const ButtonRow& row : kButtons) {
        const QString name = QString::fromLatin1(row.name);
        AddControl<PushButton>(name);
        // Fetched back by the name just added, since AddControl hands back nothing here.
        auto* button = ControlNamed<PushButton>(name);
        button->SetLeft(row.left);
        button->SetTop(46);
        button->SetWidth(90);
        button->SetHeight(20);
        setSystemFont(button);
        button->SetCaption(QString::fromUtf8(row.caption));
        button->SetDefault(row.isDefault);
        button->SetCancel(row.isCancel);
        button->SetTabIndex(tabIndex++);
    }
    // The table order matches PushButton1 to PushButton3, so "Don't Save" answers 0, "Cancel" 1
    // and "Save" 2.
    PushButton1()->Action.connect([this](PushButton* b) { PushButton1_Action(b); });
    PushButton2()->Action.connect([this](PushButton* b) { PushButton2_Action(b); });
    PushButton3()->Action.connect([this](PushButton* b) { PushButton3_Action(b); });
}

Label* saveChanges::StaticText1() const { return ControlNamed<Label>(QStringLiteral("StaticText1")); }
PushButton* saveChanges::PushButton1() const { return ControlNamed<PushButton>(QStringLiteral("PushButton1")); }
PushButton* saveChanges::PushButton2() const { return ControlNamed<PushButton>(QStringLiteral("PushButton2")); }
PushButton* saveChanges::PushButton3() const { return ControlNamed<PushButton>(QStringLiteral("PushButton3")); }

void saveChanges::PushButton1_Action(PushButton*) { answer(this, 0); }
void saveChanges::PushButton2_Action(PushButton*) { answer(this, 1); }
void saveChanges::PushButton3_Action(PushButton*) { answer(this, 2); }

saveChanges* saveChangesImplicitInstance()
{
    return Window::ImplicitInstance<saveChanges>();
}
