// One main for every test executable: GoogleTest inside a QApplication, on the offscreen platform unless
// the test run chose another (tests that need X11 start their own Xvfb and set QT_QPA_PLATFORM=xcb).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tidewell");
    return RUN_ALL_TESTS();
}
