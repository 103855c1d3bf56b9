// Pictures from the application's resources, the canvas backdrop and the round rectangle, checked
// on the pixels they paint.
#include "windowfixture.h"

#include "framework/canvas.h"
#include "framework/label.h"
#include "framework/picture.h"

namespace {

TEST(PictureTest, OpensResourcesByNameAndGivesNullForMissingOnes)
{
    PicturePtr dot = Picture::OpenFromApp("Dot.xpm");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->Width(), 4);
    EXPECT_EQ(dot->Height(), 3);
    EXPECT_EQ(dot->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(dot->image().pixelColor(3, 2), QColor(Qt::blue));
    EXPECT_EQ(Picture::OpenFromApp("Newton.jpg"), nullptr); // not among the test's resources
    EXPECT_EQ(Picture::OpenFromApp(""), nullptr);
}

TEST_F(WindowFixture, CanvasDrawsItsBackdropAndRoundRectangleItsFrame)
{
    PicturePtr dot = Picture::OpenFromApp("Dot.xpm");
    WindowHooks hooks;
    hooks.layout = [](Window* w) { w->SetWidth(408); w->SetHeight(268); w->SetBackColor(Qt::white); w->SetHasBackColor(true); };
    hooks.createControls = [dot](Window* w) {
        auto* frame = w->AddControl<RoundRectangle>("RoundRectangle1");
        frame->SetLeft(34);
        frame->SetTop(150);
        frame->SetWidth(340);
        frame->SetHeight(100);
        frame->SetOvalWidth(16);
        frame->SetOvalHeight(16);
        frame->SetBorderWidth(3);
        frame->SetBorderColor(QColor(0x1229FF));
        frame->SetFillColor(QColor(0xFFFFFF));
        auto* canvas = w->AddControl<Canvas>("Canvas1");
        canvas->SetBackdrop(dot);
        canvas->SetLeft(136);
        canvas->SetTop(10);
        canvas->SetWidth(128);
        canvas->SetHeight(128);
        canvas->SetTransparent(true);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    EXPECT_EQ(window->ControlNamed<Canvas>("Canvas1")->Backdrop(), dot); // the same picture object

    const QImage shot = window->contentWidget()->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return shot.pixelColor(int(x * scale), int(y * scale)); };
    EXPECT_EQ(at(136, 10), QColor(Qt::red));     // the backdrop's first pixel
    EXPECT_EQ(at(139, 12), QColor(Qt::blue));    // and its last
    EXPECT_EQ(at(200, 100), QColor(Qt::white));  // a transparent canvas beyond its picture
    EXPECT_EQ(at(204, 151), QColor(0x1229FF));   // the rectangle's top border, mid-way
    EXPECT_EQ(at(204, 200), QColor(0xFFFFFF));   // its fill
    EXPECT_EQ(at(34, 150), QColor(Qt::white));   // the rounded corner leaves the corner pixel
    window->Close();
}

} // namespace
