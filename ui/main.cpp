/*
 * Starts the program: parses the command line, builds the control panel and runs the event loop.
 */
#include "application.h"
#include "commandline.h"
#include "controlpanel.h"
#include "programicon.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    const CommandLine line = readCommandLine(argc, argv);
    // A set status ends the program here, before a QApplication or window exists.
    if (line.exitStatus) return *line.exitStatus;
    useScaleFactor();
    auto displayReport = std::make_unique<DisplayFailureReport>();
    QApplication app(argc, argv);
    displayReport.reset();
    app.setWindowIcon(programIcon());
    TControl_Panel Control_Panel(line.texts, line.style);
    if (line.convention) Control_Panel.Draw3D->setConvention(*line.convention);
    app.exec();
    return 0;
}
