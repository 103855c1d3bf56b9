// The modal seam: recording and answering message boxes, ShowModal, open and save dialogs, and
// the real dialogs when no responder is installed.
#include "windowfixture.h"

#include "framework/folderitem.h"
#include "framework/label.h"
#include "framework/modalrecorder.h"
#include "framework/pushbutton.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace {

// A small dialog like a save prompt: three buttons that store their answer and hide the dialog.
class PromptWindow : public Window {
public:
    // Stays -1 until a button is pressed; afterwards it holds that button's index, 0 for "Don't
    // Save", 1 for "Cancel" and 2 for "Save".
    int answer = -1;

protected:
    void Layout() override
    {
        SetTitle("Save?");
        SetFrame(2);
        SetWidth(334);
        SetHeight(102);
        // The window starts hidden, so only ShowModal shows it; the ShowModal test checks that it
        // is still invisible right after Make.
        SetVisible(false);
    }

    void CreateControls() override
    {
        auto* question = AddControl<Label>("StaticText1");
        question->SetText("Save this window?");
        const char* captions[] = {"Don't Save", "Cancel", "Save"};
        // Each pass names a button after its index plus one and spaces the buttons 102 apart. For
        // example, code 2 gives "PushButton3" with the caption "Save" at left 224.
        for (int code = 0; code < 3; ++code) {
            auto* button = AddControl<PushButton>(QStringLiteral("PushButton%1").arg(code + 1));
            button->SetCaption(QString::fromLatin1(captions[code]));
            button->SetLeft(20 + 102 * code);
            button->SetTop(46);
            // The lambda captures code by value, so each button stores its own index. Hide is what
            // ends a modal run: the real-dialog test below shows ShowModal returning once a button
            // hides the window.
            button->Action.connect([this, code](PushButton*) {
                answer = code;
                Hide();
            });
        }
        ControlNamed<PushButton>("PushButton3")->SetDefault(true);
    }
};

class ModalTest : public WindowFixture {};

TEST_F(ModalTest, MessageBoxesAreRecordedInOrderWithTheirExactText)
{
    ModalRecorder recorder;
    MsgBox("Good compile!");
    MsgBox("Newton's Method may have failed!");
    // An empty message is still recorded, as an empty string in its place in the order.
    MsgBox("");
    EXPECT_EQ(recorder.messages(), (QStringList{"Good compile!", "Newton's Method may have failed!", ""}));
    EXPECT_EQ(recorder.count(ModalKind::MessageBox), 3);
}

struct PromptRow {
    const char* name;
    const char* button;
    int answer;
};

class ShowModalTest : public WindowFixture, public ::testing::WithParamInterface<PromptRow> {};

TEST_P(ShowModalTest, ResponderPressesAButtonOfTheModalWindow)
{
    ModalRecorder recorder;
    PromptWindow* prompt = Window::Make<PromptWindow>();
    EXPECT_FALSE(prompt->Visible());
    prompt->ControlNamed<Label>("StaticText1")->SetText("Save changed f(x) script for Untitled2?");
    bool shownWhileAsked = false;
    QString question;
    // The responder is called while the window is shown. It reads the label and pushes the button
    // named by the row, and that button's handler hides the window. The responder then returns an
    // empty ModalAnswer.
    recorder.answer(ModalKind::ShowModal, [&](const ModalRequest& request) {
        shownWhileAsked = request.window->Visible();
        question = request.window->ControlNamed<Label>("StaticText1")->Text();
        request.window->ControlNamed<PushButton>(QString::fromLatin1(GetParam().button))->Push();
        return ModalAnswer{};
    });
    prompt->ShowModal();
    EXPECT_TRUE(shownWhileAsked);
    EXPECT_EQ(question, QStringLiteral("Save changed f(x) script for Untitled2?"));
    EXPECT_EQ(prompt->answer, GetParam().answer);
    EXPECT_FALSE(prompt->Visible());
    ASSERT_EQ(recorder.entries().size(), 1);
    EXPECT_EQ(recorder.entries().first().kind, ModalKind::ShowModal);
    // The recorded text of a ShowModal entry is the window's title, "Save?", not the label's
    // question.
    EXPECT_EQ(recorder.entries().first().text, QStringLiteral("Save?"));
    prompt->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, ShowModalTest, ::testing::Values(
    PromptRow{"DontSave", "PushButton1", 0},
    PromptRow{"Cancel", "PushButton2", 1},
    PromptRow{"Save", "PushButton3", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalTest, PushButtonShortcutAnswersTheNextShowModal)
{
    ModalRecorder recorder;
    PromptWindow* prompt = Window::Make<PromptWindow>();
    // Queued answers are used in order, one for each ShowModal. PushButton2 gives answer 1 and
    // PushButton3 gives answer 2, leaving nothing pending.
    recorder.pushButton("PushButton2");
    recorder.pushButton("PushButton3");
    prompt->ShowModal();
    EXPECT_EQ(prompt->answer, 1);
    prompt->ShowModal();
    EXPECT_EQ(prompt->answer, 2);
    EXPECT_EQ(recorder.pending(), 0);
    prompt->Close();
}

struct FileRow {
    const char* name;
    ModalKind kind;
    const char* chosen; // empty: cancelled
    const char* fileName;
};

class FileDialogTest : public WindowFixture, public ::testing::WithParamInterface<FileRow> {};

TEST_P(FileDialogTest, DialogAnswersBecomeFolderItems)
{
    ModalRecorder recorder;
    // An empty path queues a cancelled dialog, so the folder-item call returns nullptr.
    recorder.chooseFile(GetParam().kind, QString::fromLatin1(GetParam().chosen));
    FolderItemPtr item = GetParam().kind == ModalKind::OpenFile
        ? GetOpenFolderItem()
        : GetSaveFolderItem(QString(), "Untitled.txt");
    if (*GetParam().chosen == '\0') {
        EXPECT_EQ(item, nullptr);
    } else {
        ASSERT_NE(item, nullptr);
        // Name is the last part of the path, spaces kept: "/tmp/12 equations.txt" gives "12
        // equations.txt".
        EXPECT_EQ(item->Name(), QString::fromLatin1(GetParam().fileName));
    }
    ASSERT_EQ(recorder.entries().size(), 1);
    EXPECT_EQ(recorder.entries().first().kind, GetParam().kind);
    if (GetParam().kind == ModalKind::SaveFile) {
        // For a save dialog, the entry's text is the suggested name passed to GetSaveFolderItem.
        EXPECT_EQ(recorder.entries().first().text, QStringLiteral("Untitled.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FileDialogTest, ::testing::Values(
    FileRow{"OpenChosen", ModalKind::OpenFile, "/tmp/cubic.txt", "cubic.txt"},
    FileRow{"OpenCancelled", ModalKind::OpenFile, "", ""},
    FileRow{"SaveChosen", ModalKind::SaveFile, "/tmp/12 equations.txt", "12 equations.txt"},
    FileRow{"SaveCancelled", ModalKind::SaveFile, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalTest, UnansweredDialogsTakeTheirDefaults)
{
    ModalRecorder recorder;
    // No answers are queued here, so each dialog takes its default: nullptr for both file dialogs,
    // while MsgBox just returns. All three calls are still recorded, giving 3 entries.
    EXPECT_EQ(GetOpenFolderItem(), nullptr);
    EXPECT_EQ(GetSaveFolderItem(QString(), "Untitled.txt"), nullptr);
    MsgBox("Open failed.");
    EXPECT_EQ(recorder.entries().size(), 3);
}

TEST_F(ModalTest, RecordersNestAndRestoreThePreviousResponder)
{
    EXPECT_FALSE(HasModalResponder());
    {
        ModalRecorder outer;
        {
            // While inner is alive it takes every request. Outer therefore sees only "outer", and
            // once both recorders are destroyed no responder is left.
            ModalRecorder inner;
            MsgBox("inner");
            EXPECT_EQ(inner.messages(), QStringList{"inner"});
        }
        MsgBox("outer");
        EXPECT_EQ(outer.messages(), QStringList{"outer"});
    }
    EXPECT_FALSE(HasModalResponder());
}

// Without a responder the real dialogs run; a timer dismisses them as a user would.
TEST_F(ModalTest, RealMessageBoxReturnsWhenDismissed)
{
    QString shown;
    // MsgBox blocks in the box's own event loop, so a repeating timer is what gets to run inside
    // it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The first ticks may come before the box is open, when there is no active modal widget;
        // the lambda then waits for a later tick.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text();
            // Closing the box ends its modal run, so MsgBox returns.
            modal->close();
        }
    });
    closer.start();
    MsgBox("Please enter a script.");
    closer.stop();
    EXPECT_EQ(shown, QStringLiteral("Please enter a script."));
}

TEST_F(ModalTest, RealShowModalReturnsWhenAButtonHidesTheWindow)
{
    PromptWindow* prompt = Window::Make<PromptWindow>();
    bool wasModal = false;
    QTimer presser;
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // The button is pressed only while the window is shown, that is once ShowModal's loop is
        // running.
        if (prompt->Visible()) {
            wasModal = prompt->widget()->isModal();
            prompt->ControlNamed<PushButton>("PushButton3")->Push();
        }
    });
    presser.start();
    prompt->ShowModal();
    presser.stop();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(prompt->answer, 2);
    // After ShowModal returns, the window is no longer modal.
    EXPECT_FALSE(prompt->widget()->isModal());
    prompt->Close();
}

} // namespace
