// In-process tests of the real application object and main dialog, on Qt's offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "Harness.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    InstallTestResources();
    return RUN_ALL_TESTS();
}
