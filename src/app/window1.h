#pragma once
// Window1: the main solver window and, at the same time, a document window. Its solver actions
// and the compile-error handler (window1_actions.cpp) hand the window's solver state and script
// engine to the Qt-free solver core in src/solver; layout and controls, documents, menus and
// printing live beside them here. The solver state (x, f, n, xt, ft, det, dx, fc) is the window's
// own, inherited from SolverState, so the script context reads and writes it directly.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "context/solver_state.h"
#include "framework/control.h"
#include "framework/folderitem.h"
#include "framework/label.h"
#include "framework/menu.h"
#include "framework/printing.h"
#include "framework/pushbutton.h"
#include "framework/textarea.h"
#include "framework/textfield.h"
#include "framework/window.h"
#include "script/rbscript.h"
#include "solver/bigfloat_matrix.h"

class Window1;

// The window's script engine: a non-visual control that knows its window without keeping it alive.
class Window1ScriptEngine : public Control, public RbScript {
public:
    explicit Window1ScriptEngine(Window1* owner);
    Window1* ownerWindow() const;

private:
    QPointer<Window> m_owner;
};

class Window1 : public Window, public SolverState {
public:
    int32_t numLinesPrefix = 0;   // lines of the script library's prefix, counted when opened
    bool isChanged = false;       // the equations changed since they were loaded or saved
    FolderItemPtr myFile;         // the document file; nil until opened from or saved to one
    TextEncoding myEncoding = TextEncoding::UTF8; // the document file's encoding, kept on save

    // Build hooks.
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

    // Control accessors, in creation order.
    RbScript* RbScriptBF() const;
    TextArea* TextAreaPrefix() const;
    Label* Label1() const;
    TextArea* TextAreaScript() const;
    PushButton* PushButton1() const;
    PushButton* PushButton2() const;
    Label* Label2() const;
    TextArea* TextAreax() const;
    Label* Label3() const;
    TextArea* TextAreaf() const;
    PushButton* PushButton3() const;
    TextArea* TextAreaSuffix1() const;
    Label* Label5() const;
    Label* Label6() const;
    Label* Label7() const;
    TextField* TextFieldIntSF() const;
    TextField* TextFieldExtSF() const;
    TextArea* TextAreaSuffix2() const;
    Label* Label8() const;
    TextField* TextFieldTime() const;
    Label* Label9() const;
    Label* Label10() const;
    TextField* TextFieldNumEqs() const;

    // Compile errors (window1_actions.cpp).
    void RbScriptBF_CompilerError(RbScript* engine, int32_t line, int32_t errorNumber,
                                  const std::string& message);

    // Equations area events (src/app, documents).
    void TextAreaScript_Open(TextArea* area);
    void TextAreaScript_DropObject(TextArea* area, DragItem* item, int action);
    void TextAreaScript_TextChange(TextArea* area);

    // The three actions (window1_actions.cpp): Calculate f(), Compile, Iterate.
    void PushButton1_Action(PushButton* button);
    void PushButton2_Action(PushButton* button);
    void PushButton3_Action(PushButton* button);

    // Menu items of the shared menu bar, looked up by name (src/app, menus).
    MenuItem* HelpMenu() const;
    MenuItem* HelpNewtonsMethodHelp() const;
    MenuItem* EditMenu() const;
    MenuItem* EditSelectAll() const;
    MenuItem* UntitledMenu0() const;
    MenuItem* EditClear() const;
    MenuItem* EditPaste() const;
    MenuItem* EditCopy() const;
    MenuItem* EditCut() const;
    MenuItem* UntitledMenu1() const;
    MenuItem* EditUndo() const;
    MenuItem* FileMenu() const;
    QuitMenuItem* FileQuit() const;
    MenuItem* FilePrint() const;
    MenuItem* UntitledSeparator0() const;
    MenuItem* FileSaveAs() const;
    MenuItem* FileSave() const;
    MenuItem* UntitledSeparator() const;
    MenuItem* FileClose() const;
    MenuItem* FileOpen() const;
    MenuItem* FileNew() const;
    AppleMenuItem* AppleAbout() const;

    // Documents and window life cycle (src/app, documents).
    void AddMenuHandlers() override;
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    void Event_EnableMenuItems() override;
    bool _FileClose_Action();
    bool _FileSave_Action();
    bool _FileSaveAs_Action();

    // Printing (src/app, printing).
    bool _FilePrint_Action();

    // One Newton step, by the solver core.
    void Newton(BigFloatMatrix& jacobian);

    void MySaveAs();
    // Sets isChanged and the title's changed mark with it.
    void SetChanged(bool changed);
    // Puts the text of 'file', read in 'encoding', into the window as its document.
    void LoadDocument(const FolderItemPtr& file, const QString& text, TextEncoding encoding);

    // Gauss-Jordan inversion with full pivoting; sets det (the solver core).
    void matInv(BigFloatMatrix& matrix);
    // Newton steps until x() stops changing, the Jacobian is singular or the limit is reached.
    void iterate(int32_t maxIterations);

protected:
    Window1() = default;
    friend class Window;  // Window::Make constructs windows

private:
    std::shared_ptr<StyledTextPrinter> mStp;  // the print run under way

    void BeginPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    void DoPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    void EndPrinting();
    void PrintOneCopy(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
    bool PrintSomeInformation(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps);
};

// The default main window: the live one, or a new one built and shown.
Window1* Window1ImplicitInstance();
