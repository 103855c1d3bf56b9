#pragma once
// AboutWindow: the picture above a rounded frame with the program's name and version.

#include "framework/canvas.h"
#include "framework/label.h"
#include "framework/window.h"

class AboutWindow : public Window {
public:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void _CreateControls0();

    RoundRectangle* RoundRectangle1() const;
    Label* StaticText2() const;
    Canvas* Canvas1() const;

protected:
    AboutWindow() = default;
    friend class Window;
};

// The about box the framework keeps, or a new one.
AboutWindow* AboutWindowImplicitInstance();
