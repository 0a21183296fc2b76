#include "application.h"
#include "controlpanel.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    useScreenPixels();
    QApplication app(argc, argv);
    TControl_Panel Control_Panel;
    app.exec();
    return 0;
}
