// Entry of the GUI tests: one QApplication on Qt's offscreen platform for every test.

#include <QApplication>

#include <gtest/gtest.h>

// fontconfig keeps caches that only the QApplication's end gives back; a test that leaves through
// exit() from inside the event loop never reaches it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
