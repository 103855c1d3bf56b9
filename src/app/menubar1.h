#pragma once
// MenuBar1: the application's one menu bar, File, Edit and Help. The application and every main
// window show the same instance, so an entry enabled or disabled anywhere is that entry for all.
// Entries are known by name; what choosing one does is the handler registered under that name.

#include "framework/menu.h"

class MenuBar1 : public MenuBar {
public:
    // Builds the three menus in the order File, Edit, Help.
    MenuBar1();

    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Help
};

// The shared bar: built by the first call, the same object afterwards.
MenuBar1* MenuBar1Instance();
// Drops the shared bar (at exit); the next MenuBar1Instance builds a new one.
void ReleaseMenuBar1Instance();
