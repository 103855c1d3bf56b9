#include "app/app.h"

#include "app/aboutwindow.h"
#include "app/documents.h"
#include "app/helpwindow.h"
#include "app/menubar1.h"
#include "app/savechanges.h"
#include "framework/modal.h"
#include "app/window1.h"

namespace {

std::shared_ptr<FileType>& textFileType()
{
    static std::shared_ptr<FileType> type;
    return type;
}

std::unique_ptr<App>& appObject()
{
    static std::unique_ptr<App> app;
    return app;
}

template <class T>
T* menuEntry(const Application* app, const char* name)
{
    MenuBar* bar = app->GetMenuBar();
    if (!bar)
        throw NilObjectException(std::string("no menu bar to look up ") + name);
    return checkedCast<T>(bar->Lookup(QString::fromLatin1(name)), QString::fromLatin1(name));
}

// Tells the user about an exception nothing else caught; the application then shuts down.
void unhandledException(const std::exception& error)
{
    MsgBox(QStringLiteral("An unexpected error ended Zerifex: %1").arg(QString::fromStdString(error.what())));
}

} // namespace

App* AppInstance()
{
    return checkedCast<App>(Application::Instance(), QStringLiteral("App"));
}

std::shared_ptr<FileType> TextFileType()
{
    if (!textFileType()) // a main window made before start-up (a test, say) still gets the type
        CreateTextFileType();
    return textFileType();
}

void CreateTextFileType()
{
    auto type = std::make_shared<FileType>();
    textFileType() = type;
    type->SetName(QStringLiteral("text/plain"));
    type->SetExtensions(QStringLiteral(
        ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"));
    type->SetMacType(QStringLiteral("TEXT"));
    type->SetMacCreator(QStringLiteral("????"));
    type->SetMimeType(QString());
    type->SetImported(true);
    type->SetConformsTo(QString());
    (void)type->toString(); // the first conversion registers the type
}

App* CreateApp()
{
    appObject() = std::make_unique<App>();
    App* app = appObject().get();
    app->SetMenuBar(MenuBar1Instance());
    return app;
}

void RegisterAppMenuHandlers(App* app)
{
    app->AddMenuHandler(QStringLiteral("HelpNewtonsMethodHelp"), [app] { return app->_HelpNewtonsMethodHelp_Action(); });
    app->AddMenuHandler(QStringLiteral("AppleAbout"), [app] { return app->_AppleAbout_Action(); });
    app->AddMenuHandler(QStringLiteral("FileNew"), [app] { return app->_FileNew_Action(); });
    app->AddMenuHandler(QStringLiteral("FileOpen"), [app] { return app->_FileOpen_Action(); });
}

void InitApplication()
{
    CreateTextFileType();
    App* app = CreateApp();
    RegisterAppMenuHandlers(app);
}

void OpenDefaultWindow()
{
    (void)Window1ImplicitInstance();
}

int RunApplication(const QStringList& documents)
{
    int status = 0;
    try {
        InitApplication();
        status = AppInstance()->Run(OpenDefaultWindow, documents);
    } catch (const std::exception& error) {
        unhandledException(error);
        status = 1;
    }
    ShutDownApplication();
    return status;
}

void ShutDownApplication()
{
    textFileType().reset();
    if (Application* app = Application::Instance())
        app->SetMenuBar(nullptr);
    ReleaseMenuBar1Instance();
    appObject().reset(); // the windows still open go with it
}

// ---- events and menu handlers

// The help window, the about box and the save dialog exist from here on, hidden.
void App::Event_Open()
{
    HelpWindowImplicitInstance()->Hide();
    AboutWindowImplicitInstance()->Hide();
    saveChangesImplicitInstance()->Hide();
}

void App::Event_EnableMenuItems()
{
    menuEntry<AppleMenuItem>(this, "AppleAbout")->SetEnabled(true);
    menuEntry<MenuItem>(this, "FileNew")->SetEnabled(true);
    menuEntry<MenuItem>(this, "FileOpen")->SetEnabled(true);
}

// A request loads into the default main window; once that window holds the document of an earlier
// request, each further one (several files on the command line) opens in a new window, so none
// replaces another.
void App::Event_OpenDocument(FolderItemPtr item)
{
    if (!item) {
        MsgBox(QStringLiteral("Open failed."));
        return;
    }
    QString text;
    TextEncoding encoding = TextEncoding::UTF8;
    if (!ReadDocument(*item, text, encoding))
        return;
    auto* loaded = static_cast<Window1*>(m_requestWindow.data());
    if (loaded && loaded->IsOpen() && loaded->myFile) {
        openInNewWindow(item, text, encoding);
        return;
    }
    const QList<Window*> before = Window::OpenWindows();
    Window1* window = Window1ImplicitInstance();
    if (!before.contains(window))
        ++myWindowCount; // a default window made for this request is as open as any other
    window->LoadDocument(item, text, encoding);
    m_requestWindow = window;
}

bool App::_HelpNewtonsMethodHelp_Action()
{
    HelpWindowImplicitInstance()->Show();
    return true;
}

bool App::_AppleAbout_Action()
{
    AboutWindowImplicitInstance()->Show();
    return true;
}

bool App::_FileNew_Action()
{
    Window1* window = Window::Make<Window1>();
    ++myWindowCount;
    window->Show();
    return true;
}

// The file is chosen and read before a window is made, so a cancelled dialog or an unreadable
// file leaves no window behind.
bool App::_FileOpen_Action()
{
    FolderItemPtr file = GetOpenFolderItem();
    if (!file)
        return true;
    QString text;
    TextEncoding encoding = TextEncoding::UTF8;
    if (!ReadDocument(*file, text, encoding))
        return true;
    openInNewWindow(file, text, encoding);
    return true;
}

void App::openInNewWindow(const FolderItemPtr& file, const QString& text, TextEncoding encoding)
{
    Window1* window = Window::Make<Window1>();
    window->LoadDocument(file, text, encoding);
    ++myWindowCount;
    window->Show();
}
