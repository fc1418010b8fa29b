// In-process tests of the real application object and main dialog, on Qt's offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "Harness.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the framework's start-up does: the program decides when it ends.
    app.setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    InstallTestResources();
    return RUN_ALL_TESTS();
}
