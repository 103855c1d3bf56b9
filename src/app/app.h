#pragma once
// App: the running application. It carries the menu handlers that work without a main window
// (help, about, new, open), the save prompt's last answer and the count of main windows, and it
// opens the documents the operating system hands over (here: files named on the command line).
//
// Start-up, in order: the document file type, the application object with the shared menu bar,
// the application's menu handlers, then the default main window and the event loop. At exit the
// file type and then the menu bar are released.

#include "framework/application.h"
#include "framework/folderitem.h"
#include "framework/window.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class App : public Application {
public:
    int32_t buttonPushed = 0;  // the save prompt's last answer: 0 Don't Save, 1 Cancel, 2 Save
    int32_t myWindowCount = 1; // main windows counted as open; 1 is the default main window

    App() { Constructor(); }
    void Constructor() {}

    void Event_Open() override;
    void Event_EnableMenuItems() override;
    void Event_OpenDocument(FolderItemPtr item) override;
    bool _HelpNewtonsMethodHelp_Action();
    bool _AppleAbout_Action();
    bool _FileNew_Action();
    bool _FileOpen_Action();

private:
    void openInNewWindow(const FolderItemPtr& file, const QString& text, TextEncoding encoding);
    QPointer<Window> m_requestWindow; // the default main window an open request loaded into
};

// The registered application object, as an App (NilObjectException when there is none).
App* AppInstance();

// The document file type, "text/plain"; made by CreateTextFileType at start-up.
std::shared_ptr<FileType> TextFileType();

// Start-up steps, in the order RunApplication takes them.
void CreateTextFileType();
App* CreateApp();
void RegisterAppMenuHandlers(App* app);
void InitApplication();
void OpenDefaultWindow();

// Starts the application, opens 'documents' into the default main window and runs the event
// loop until the application quits; then shuts down. Returns the exit status.
int RunApplication(const QStringList& documents = {});
// Releases the document file type, then the menu bar, then the application object.
void ShutDownApplication();
