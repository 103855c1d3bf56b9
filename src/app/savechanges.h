#pragma once
// saveChanges: the modal question asked when a changed main window closes. Each button stores
// its answer in App::buttonPushed and hides the dialog; the closing window reads the answer,
// acts on it and closes the dialog.

#include "framework/label.h"
#include "framework/pushbutton.h"
#include "framework/window.h"

class saveChanges : public Window {
public:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

    Label* StaticText1() const;
    PushButton* PushButton1() const;
    PushButton* PushButton2() const;
    PushButton* PushButton3() const;

    void PushButton1_Action(PushButton* button); // "Don't Save": 0
    void PushButton2_Action(PushButton* button); // "Cancel": 1
    void PushButton3_Action(PushButton* button); // "Save": 2
    void Event_Open() override {}

protected:
    saveChanges() = default;
    friend class Window;
};

// The dialog the framework keeps, or a new hidden one.
saveChanges* saveChangesImplicitInstance();
