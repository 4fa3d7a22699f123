// One main for every test executable: GoogleTest inside a QApplication, on the offscreen platform unless
// the test run chose another (tests that need X11 start their own Xvfb and set QT_QPA_PLATFORM=xcb),
// in the program's own style.
#include "ui/common/FocusRingStyle.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tidewell");
    useFocusRingStyle(); // the program's style, as its main sets it
    return RUN_ALL_TESTS();
}
