// The program's widgets need a QApplication; without a display they run on Qt's
// offscreen platform.

#include "application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps the file dialog's last folder in the user's settings: a test that saves into
    // /proc would send every later dialog, of any Qt program, there to hang on /proc/kmsg.
    // Each test process gets settings of its own.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    useScaleFactor();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
