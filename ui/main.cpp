#include "application.h"
#include "controlpanel.h"
#include "programicon.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = answerInformationOptions(argc, argv)) return *status;
    useScaleFactor();
    auto displayReport = std::make_unique<DisplayFailureReport>();
    QApplication app(argc, argv);
    displayReport.reset();
    app.setWindowIcon(programIcon());
    TControl_Panel Control_Panel;
    app.exec();
    return 0;
}
