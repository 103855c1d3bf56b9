// Window: build order, controls by name, default instances, the window list, closing, sizes,
// buttons and the modal seam.
#include "windowfixture.h"

#include "framework/label.h"
#include "framework/modalrecorder.h"
#include "framework/pushbutton.h"
#include "framework/textarea.h"
#include "framework/textfield.h"

#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A non-visual control, as a script engine is; counts its destructions.
class EngineSlot : public Control {
public:
    // Keeps only a pointer to the caller's counter, so the counter must outlive this control; each
    // test below declares it as a local that lives until after the deferred deletes run.
    explicit EngineSlot(int* destroyed) : m_destroyed(destroyed) {}
    // Each destruction adds one to the counter, so a test can tell whether the window deleted this
    // control and how often.
    ~EngineSlot() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Adds four controls with the names that the lookup rows use; TextField1 gets the text "3", which
// the Open hook in the first test reads back.
void addStandardControls(Window* w)
{
    auto* area = w->AddControl<TextArea>("TextArea1");
    area->SetLeft(20);
    area->SetTop(30);
    area->SetWidth(200);
    area->SetHeight(100);
    auto* field = w->AddControl<TextField>("TextField1");
    field->SetText("3");
    auto* label = w->AddControl<Label>("Label1");
    label->SetText("Equations:");
    auto* button = w->AddControl<PushButton>("PushButton1");
    button->SetCaption("Compile");
}

// The shared TearDown fails a test that leaves a framework window open, so every test here closes
// the windows it makes.
class WindowTest : public WindowFixture {};

// Make runs the build hooks in order: Layout, CreateControls, AddMenuHandlers, then each control's
// Open, then the window's Open, and only then shows the window.
TEST_F(WindowTest, BuildHooksRunBeforeOpenAndTheWindowShows)
{
    QStringList steps;
    WindowHooks hooks;
    hooks.layout = [&](Window* w) {
        steps << "Layout";
        w->SetTitle("Newton's Method");
        w->SetWidth(500);
        w->SetHeight(400);
    };
    hooks.createControls = [&](Window* w) {
        steps << "CreateControls";
        addStandardControls(w);
        // This is connected during CreateControls but fires later, after AddMenuHandlers and
        // before the window's Open, as the expected list shows.
        w->ControlNamed<TextArea>("TextArea1")->Open.connect([&](RectControl*) { steps << "TextArea1.Open"; });
    };
    hooks.addMenuHandlers = [&](Window*) { steps << "AddMenuHandlers"; };
    hooks.open = [&](Window* w) {
        // Reading the field shows that controls and their set values already exist when the
        // window's Open runs.
        steps << "Open:" + w->ControlNamed<TextField>("TextField1")->Text();
        // During Open the window is not yet visible; it is shown after Open returns.
        EXPECT_FALSE(w->Visible());
        w->SetTitle("Untitled1");
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    EXPECT_EQ(steps, (QStringList{"Layout", "CreateControls", "AddMenuHandlers", "TextArea1.Open", "Open:3"}));
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->widget()->isVisible());
    // The title set in Open replaces the one set in Layout, because Open runs later.
    EXPECT_EQ(window->Title(), QStringLiteral("Untitled1"));
    EXPECT_EQ(window->Width(), 500);
    EXPECT_EQ(window->Height(), 400);
    window->Close();
}

// A control hidden during CreateControls must not be shown along with the window, while its
// sibling is.
TEST_F(WindowTest, HiddenControlStaysHiddenWhenTheWindowShows)
{
    WindowHooks hooks;
    hooks.layout = [](Window* w) { w->SetWidth(1127); w->SetHeight(743); };
    hooks.createControls = [](Window* w) {
        auto* library = w->AddControl<TextArea>("TextAreaPrefix");
        library->SetLeft(1134);
        library->SetTop(80);
        library->SetVisible(false);
        w->AddControl<TextArea>("TextAreaScript");
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    window->widget()->resize(1400, 800); // wide enough to reach its place
    // The resize puts the hidden area's left edge (1134) inside the window, so a false result
    // comes from SetVisible(false) and not from the area lying out of view.
    EXPECT_FALSE(window->ControlNamed<TextArea>("TextAreaPrefix")->widget()->isVisible());
    EXPECT_TRUE(window->ControlNamed<TextArea>("TextAreaScript")->widget()->isVisible());
    window->Close();
}

TEST_F(WindowTest, WindowHiddenByLayoutStaysHidden)
{
    WindowHooks hooks;
    // Hiding the window in Layout keeps Make from showing it, and a hidden window is never the
    // front window.
    hooks.layout = [](Window* w) { w->SetVisible(false); };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    EXPECT_FALSE(window->widget()->isVisible());
    EXPECT_EQ(Window::FrontWindow(), nullptr);
    // Show makes the window visible and moves it to the front.
    window->Show();
    EXPECT_EQ(Window::FrontWindow(), window);
    window->Close();
}

// One table row: name becomes the test's suffix, control is the name that is looked up, as picks
// the class it is looked up as, and outcome is the expected result.
struct LookupRow {
    const char* name;
    const char* control;
    enum Kind { AsTextArea, AsPushButton, AsLabel, AsTextField, AsEngine } as;
    enum Outcome { Found, WrongClass, Missing } outcome;
};

class WindowLookupTest : public WindowFixture, public ::testing::WithParamInterface<LookupRow> {};

TEST_P(WindowLookupTest, LooksControlsUpByNameWithATypeCheck)
{
    int destroyed = 0;
    WindowHooks hooks;
    // The hook runs inside Make, so capturing the local counter by reference is sound for the
    // whole test.
    hooks.createControls = [&destroyed](Window* w) {
        addStandardControls(w);
        // The unique_ptr moves ownership of the non-visual control to the window, which must
        // delete it when the window itself is deleted.
        w->AddControl("RbScriptBF", std::make_unique<EngineSlot>(&destroyed));
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    const QString name = QString::fromLatin1(GetParam().control);
    // Maps the row's class to the matching ControlNamed instantiation and returns a plain
    // Control*, so every case can be checked the same way.
    auto lookup = [&]() -> Control* {
        switch (GetParam().as) {
        case LookupRow::AsTextArea: return window->ControlNamed<TextArea>(name);
        case LookupRow::AsPushButton: return window->ControlNamed<PushButton>(name);
        case LookupRow::AsLabel: return window->ControlNamed<Label>(name);
        case LookupRow::AsTextField: return window->ControlNamed<TextField>(name);
        case LookupRow::AsEngine: return window->ControlNamed<EngineSlot>(name);
        }
        // Reached only for an enum value outside the listed ones; it keeps the lambda from ending
        // without a return.
        return nullptr;
    };
    switch (GetParam().outcome) {
    case LookupRow::Found: {
        Control* control = lookup();
        ASSERT_NE(control, nullptr);
        // A found control reports the looked-up name and points back to the window that holds it.
        EXPECT_EQ(control->Name(), name);
        EXPECT_EQ(control->window(), window);
        break;
    }
    case LookupRow::WrongClass:
        // An existing name asked for as the wrong class throws IllegalCastException; a name that
        // matches no control, including one that differs only in letter case, throws
        // NilObjectException.
        EXPECT_THROW(lookup(), IllegalCastException);
        break;
    case LookupRow::Missing:
        EXPECT_THROW(lookup(), NilObjectException);
        break;
    }
    window->Close();
    // Close only schedules deletion; running the posted deferred deletes is what destroys the
    // window and the controls it owns.
    processDeferredDeletes();
    EXPECT_EQ(destroyed, 1); // the window owned its non-visual control
}

// Each row's name becomes the parameter suffix, for example
// Rows/WindowLookupTest.LooksControlsUpByNameWithATypeCheck/TextAreaAsButton.
INSTANTIATE_TEST_SUITE_P(Rows, WindowLookupTest, ::testing::Values(
    LookupRow{"TextAreaAsTextArea", "TextArea1", LookupRow::AsTextArea, LookupRow::Found},
    LookupRow{"ButtonAsButton", "PushButton1", LookupRow::AsPushButton, LookupRow::Found},
    LookupRow{"LabelAsLabel", "Label1", LookupRow::AsLabel, LookupRow::Found},
    LookupRow{"FieldAsField", "TextField1", LookupRow::AsTextField, LookupRow::Found},
    LookupRow{"EngineAsEngine", "RbScriptBF", LookupRow::AsEngine, LookupRow::Found},
    LookupRow{"TextAreaAsButton", "TextArea1", LookupRow::AsPushButton, LookupRow::WrongClass},
    LookupRow{"FieldAsTextArea", "TextField1", LookupRow::AsTextArea, LookupRow::WrongClass},
    LookupRow{"EngineAsLabel", "RbScriptBF", LookupRow::AsLabel, LookupRow::WrongClass},
    LookupRow{"NameIsCaseSensitive", "textarea1", LookupRow::AsTextArea, LookupRow::Missing},
    LookupRow{"UnknownName", "TextArea2", LookupRow::AsTextArea, LookupRow::Missing}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding a second control under an existing name throws RuntimeException and adds nothing, so only
// one control remains.
TEST_F(WindowTest, ControlNamesAreUnique)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        w->AddControl<Label>("Label1");
        EXPECT_THROW(w->AddControl<Label>("Label1"), RuntimeException);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    EXPECT_EQ(window->ControlCount(), 1);
    window->Close();
}

TEST_F(WindowTest, DefaultInstanceIsReusedUntilClosed)
{
    // The first call makes and opens the default instance; later calls for the same class return
    // that same window.
    ScriptedWindow* first = Window::ImplicitInstance<ScriptedWindow>();
    EXPECT_EQ(Window::ImplicitInstance<ScriptedWindow>(), first);

    // Windows made otherwise, or of another class, are not the default instance.
    ScriptedWindow* other = Window::Make<ScriptedWindow>();
    // Default instances are kept per class, so OtherWindow gets its own window and does not
    // replace ScriptedWindow's.
    OtherWindow* otherClass = Window::ImplicitInstance<OtherWindow>();
    // The casts to Window* let two pointers of different classes be compared.
    EXPECT_NE(static_cast<Window*>(otherClass), static_cast<Window*>(first));
    EXPECT_EQ(Window::ImplicitInstance<ScriptedWindow>(), first);

    // The QPointer becomes null once the object is deleted, which shows when the deferred deletion
    // has happened.
    QPointer<ScriptedWindow> closed(first);
    first->Close();
    // The closed window leaves the list at once, although its object still exists, so only other
    // and otherClass are counted.
    EXPECT_EQ(Window::WindowCount(), 2);
    // Once the default instance is closed, the next call makes a new window and does not take an
    // existing one of the same class.
    ScriptedWindow* second = Window::ImplicitInstance<ScriptedWindow>();
    EXPECT_NE(second, other);
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(Window::WindowCount(), 3);
    processDeferredDeletes();
    EXPECT_TRUE(closed.isNull());
    // The new default instance stays in use after the old one has been deleted.
    EXPECT_EQ(Window::ImplicitInstance<ScriptedWindow>(), second);

    second->Close();
    other->Close();
    otherClass->Close();
}

TEST_F(WindowTest, WindowListKeepsTheFrontWindowFirst)
{
    ScriptedWindow* a = Window::Make<ScriptedWindow>();
    a->SetTitle("A");
    ScriptedWindow* b = Window::Make<ScriptedWindow>();
    b->SetTitle("B");
    EXPECT_EQ(Window::WindowCount(), 2);
    // Newer windows come first: b was made last, so it is at index 0.
    EXPECT_EQ(Window::WindowAt(0), b);
    EXPECT_EQ(Window::WindowAt(1), a);
    // An index past the end gives nullptr and does not throw.
    EXPECT_EQ(Window::WindowAt(2), nullptr);
    // Show brings an already listed window to the front.
    a->Show();
    EXPECT_EQ(Window::FrontWindow(), a);
    a->Hide();
    EXPECT_EQ(Window::FrontWindow(), b); // a hidden window is listed but not in front
    EXPECT_EQ(Window::WindowCount(), 2);
    // Close removes the window from the list at once, without waiting for deferred deletes.
    a->Close();
    EXPECT_EQ(Window::WindowCount(), 1);
    EXPECT_EQ(Window::WindowAt(0), b);
    b->Close();
    EXPECT_EQ(Window::WindowCount(), 0);
}

TEST_F(WindowTest, CancelCloseKeepsTheWindowAndCloseRunsOnce)
{
    bool keep = true;
    int closes = 0;
    QList<bool> quittingFlags;
    WindowHooks hooks;
    // Returning true cancels the close. The hook records the quitting flag, which is false here
    // both for Close and for the widget's own close.
    hooks.cancelClose = [&](bool quitting) {
        quittingFlags << quitting;
        return keep;
    };
    hooks.closed = [&] { ++closes; };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QPointer<ScriptedWindow> guard(window);
    // Counts emissions of hiddenOrClosed; a close that is cancelled emits nothing.
    QSignalSpy gone(window, &Window::hiddenOrClosed);

    // A cancelled Close returns false and leaves the window open and visible.
    EXPECT_FALSE(window->Close());
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_FALSE(window->widget()->close()); // the close box asks the same question
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(closes, 0);

    keep = false;
    // With the hook now allowing it, closing the widget ends the window and runs the Close event
    // once.
    EXPECT_TRUE(window->widget()->close());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->Close()); // already closed: nothing more happens
    EXPECT_EQ(closes, 1);
    // Three questions in total: the cancelled Close, the cancelled widget close and the allowed
    // one; the Close call on the already closed window did not ask again.
    EXPECT_EQ(quittingFlags, (QList<bool>{false, false, false}));
    EXPECT_EQ(gone.count(), 1);
    processDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WindowTest, ClosingFromInsideAHandlerIsSafe)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        auto* button = w->AddControl<PushButton>("PushButton1");
        // The raw window pointer stays valid inside this handler because Close defers the
        // deletion.
        button->Action.connect([w](PushButton* pushed) {
            w->Close();
            pushed->SetCaption("still here"); // the window is deleted later, not now
        });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QPointer<ScriptedWindow> guard(window);
    // Push runs the Action handlers synchronously, so the window is closed by the time Push
    // returns.
    window->ControlNamed<PushButton>("PushButton1")->Push();
    // Not yet deleted: deletion waits for the posted deferred-delete event.
    EXPECT_FALSE(guard.isNull());
    processDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WindowTest, ContentAreaHasTheLayoutSizeAndLimits)
{
    WindowHooks hooks;
    hooks.layout = [](Window* w) {
        w->SetWidth(1127);
        w->SetHeight(743);
        w->SetMinWidth(64);
        w->SetMinHeight(64);
        w->SetMaxWidth(32000);
        w->SetMaxHeight(32000);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    // Width and Height from Layout size the content area, not the outer frame.
    EXPECT_EQ(window->contentWidget()->size(), QSize(1127, 743));
    // A resize below the minimum is clamped, so both sides end at 64.
    window->widget()->resize(10, 10);
    EXPECT_EQ(window->Width(), 64);
    EXPECT_EQ(window->Height(), 64);
    window->Close();
}

TEST_F(WindowTest, FixedSizeWindowCannotBeResized)
{
    WindowHooks hooks;
    hooks.layout = [](Window* w) {
        w->SetWidth(408);
        w->SetHeight(268);
        w->SetResizeable(false);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    // With SetResizeable(false) the resize has no effect and the content area keeps its Layout
    // size.
    window->widget()->resize(600, 600);
    EXPECT_EQ(window->contentWidget()->size(), QSize(408, 268));
    window->Close();
}

TEST_F(WindowTest, LockedEdgesFollowTheWindow)
{
    WindowHooks hooks;
    hooks.layout = [](Window* w) {
        w->SetWidth(586);
        w->SetHeight(530);
    };
    hooks.createControls = [](Window* w) {
        auto* area = w->AddControl<TextArea>("Area");
        area->SetLeft(20);
        area->SetTop(154);
        area->SetWidth(546);
        area->SetHeight(354);
        area->SetLockRight(true);
        area->SetLockBottom(true);
        auto* button = w->AddControl<PushButton>("Button");
        button->SetLeft(46);
        button->SetTop(96);
        button->SetWidth(104);
        button->SetHeight(20);
        auto* corner = w->AddControl<Label>("Corner");
        corner->SetLeft(500);
        corner->SetTop(500);
        corner->SetWidth(50);
        corner->SetHeight(20);
        corner->SetLockLeft(false);
        corner->SetLockTop(false);
        corner->SetLockRight(true);
        corner->SetLockBottom(true);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    // Growing by 200 by 100 stretches Area to 746 by 454, keeping its 20 px right and 22 px bottom
    // gaps. Corner, locked only right and bottom, moves to (700, 600) at the same size, and Button
    // does not change.
    window->widget()->resize(786, 630);
    EXPECT_EQ(window->ControlNamed<TextArea>("Area")->widget()->geometry(), QRect(20, 154, 746, 454));
    EXPECT_EQ(window->ControlNamed<PushButton>("Button")->widget()->geometry(), QRect(46, 96, 104, 20));
    EXPECT_EQ(window->ControlNamed<Label>("Corner")->widget()->geometry(), QRect(700, 600, 50, 20));
    // Shrinking back restores Area's original geometry, so the locks track the window size in both
    // directions.
    window->widget()->resize(586, 530);
    EXPECT_EQ(window->ControlNamed<TextArea>("Area")->widget()->geometry(), QRect(20, 154, 546, 354));
    window->Close();
}

TEST_F(WindowTest, LabelPlacedOnAnotherControlUsesWindowCoordinates)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        auto* frame = w->AddControl<Label>("Frame");
        frame->SetLeft(34);
        frame->SetTop(150);
        frame->SetWidth(340);
        frame->SetHeight(100);
        // Giving the frame as parent makes Inner a child of Frame's widget, while its position is
        // still given in window coordinates.
        auto* inner = w->AddControl<Label>("Inner", frame);
        inner->SetLeft(54);
        inner->SetTop(170);
        inner->SetWidth(303);
        inner->SetHeight(62);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QWidget* inner = window->ControlNamed<Label>("Inner")->widget();
    EXPECT_EQ(inner->parentWidget(), window->ControlNamed<Label>("Frame")->widget());
    // Inside Frame, Inner's geometry is relative: 54 - 34 = 20 and 170 - 150 = 20.
    EXPECT_EQ(inner->geometry(), QRect(20, 20, 303, 62));
    // Mapping Inner's origin back to the content area gives the window coordinates that were set.
    EXPECT_EQ(inner->mapTo(window->contentWidget(), QPoint(0, 0)), QPoint(54, 170));
    window->Close();
}

struct ButtonRow {
    const char* name;
    enum How { Push, Click, ReturnKey, EscapeKey, SpaceKey } how;
    const char* expected; // the captions whose Action ran
};

class PushButtonTest : public WindowFixture, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(PushButtonTest, ActionRunsForTheRightButton)
{
    QStringList pushed;
    WindowHooks hooks;
    hooks.createControls = [&pushed](Window* w) {
        // Each button's name and caption are the same text, which here includes an apostrophe and
        // a space.
        const char* captions[] = {"Don't Save", "Cancel", "Save"};
        int left = 20;
        for (const char* caption : captions) {
            auto* button = w->AddControl<PushButton>(QString::fromLatin1(caption));
            button->SetCaption(QString::fromLatin1(caption));
            // With a width of 90 and a step of 102, the lefts are 20, 122 and 224, leaving 12 px
            // gaps.
            button->SetLeft(left);
            button->SetTop(46);
            button->SetWidth(90);
            button->SetHeight(20);
            left += 102;
            // Each Action appends its own caption, so the list shows which buttons ran and in what
            // order.
            button->Action.connect([&pushed](PushButton* b) { pushed << b->Caption(); });
        }
        // Save is the default button, so Return pushes it even while another button has focus.
        w->ControlNamed<PushButton>("Save")->SetDefault(true);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    PushButton* dontSave = window->ControlNamed<PushButton>("Don't Save");
    // Keys are sent to Don't Save, the focused button, and not to the default one.
    dontSave->button()->setFocus();
    switch (GetParam().how) {
    case ButtonRow::Push: dontSave->Push(); break;
    case ButtonRow::Click: QTest::mouseClick(dontSave->button(), Qt::LeftButton); break;
    case ButtonRow::ReturnKey: QTest::keyClick(dontSave->button(), Qt::Key_Return); break;
    case ButtonRow::EscapeKey: QTest::keyClick(dontSave->button(), Qt::Key_Escape); break;
    case ButtonRow::SpaceKey: QTest::keyClick(dontSave->button(), Qt::Key_Space); break;
    }
    // The captions are joined with "|", so a row expects "" when no Action ran.
    EXPECT_EQ(pushed.join("|").toStdString(), GetParam().expected);
    window->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, PushButtonTest, ::testing::Values(
    ButtonRow{"Push", ButtonRow::Push, "Don't Save"},
    ButtonRow{"MouseClick", ButtonRow::Click, "Don't Save"},
    ButtonRow{"ReturnPushesTheDefaultButton", ButtonRow::ReturnKey, "Save"},
    ButtonRow{"EscapeWithoutCancelButtonDoesNothing", ButtonRow::EscapeKey, ""},
    ButtonRow{"SpacePushesTheFocusedButton", ButtonRow::SpaceKey, "Don't Save"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, DisabledButtonIgnoresPush)
{
    int pushes = 0;
    WindowHooks hooks;
    hooks.createControls = [&pushes](Window* w) {
        auto* button = w->AddControl<PushButton>("PushButton1");
        button->Action.connect([&pushes](PushButton*) { ++pushes; });
        // Disabled after its handler is connected; Push on a disabled button does not run Action.
        button->SetEnabled(false);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    window->ControlNamed<PushButton>("PushButton1")->Push();
    EXPECT_EQ(pushes, 0);
    window->Close();
}

TEST_F(WindowTest, TabIndexSetsTheFocusOrder)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        const int indices[] = {0, 2, 1}; // created out of tab order
        for (int i = 0; i < 3; ++i) {
            // Each field is named after its tab index, so Field2 is made second (top 30) and
            // Field1 third (top 60).
            auto* field = w->AddControl<TextField>(QStringLiteral("Field%1").arg(indices[i]));
            field->SetTop(30 * i);
            field->SetTabIndex(indices[i]);
        }
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    // Focus and Tab handling need the window to be active, so the test stops here if it never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    window->ControlNamed<TextField>("Field0")->widget()->setFocus();
    // Tab from Field0 reaches Field1, which was made last, so the order follows TabIndex and not
    // the order of creation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->ControlNamed<TextField>("Field1")->widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->ControlNamed<TextField>("Field2")->widget());
    window->Close();
}

TEST_F(WindowTest, LeftAndTopAreThoseOfTheContentArea)
{
    ScriptedWindow* window = Window::Make<ScriptedWindow>();
    window->SetLeft(200);
    window->SetTop(150);
    EXPECT_EQ(window->Left(), 200);
    EXPECT_EQ(window->Top(), 150);
    // Left and Top place the content area's origin on screen, not the frame's corner.
    EXPECT_EQ(window->contentWidget()->mapToGlobal(QPoint(0, 0)), QPoint(200, 150));
    window->Close();
}

TEST_F(WindowTest, LabelAlignmentAndStyle)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        auto* label = w->AddControl<Label>("Label5");
        label->SetText("Significant Figures");
        label->SetBold(true);
        label->SetTextSize(14);
        // The assertions below expect 1 to give centred text and 2 to give right-aligned text.
        label->SetTextAlign(1);
        auto* right = w->AddControl<Label>("Label6");
        right->SetTextAlign(2);
        auto* clear = w->AddControl<Label>("Label10");
        clear->SetTransparent(true);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    Label* label = window->ControlNamed<Label>("Label5");
    EXPECT_TRUE(label->label()->font().bold());
    // TextSize is applied as a pixel size, not a point size.
    EXPECT_EQ(label->label()->font().pixelSize(), 14);
    EXPECT_TRUE(label->label()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(window->ControlNamed<Label>("Label6")->label()->alignment() & Qt::AlignRight);
    // A label is not transparent unless SetTransparent(true) is called.
    EXPECT_FALSE(label->Transparent());
    EXPECT_TRUE(window->ControlNamed<Label>("Label10")->Transparent());
    window->Close();
}

} // namespace
