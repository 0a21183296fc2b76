#include "application.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void endProcess() {
    // A drawing may be in progress several event loops deep: unwinding through them
    // would run the rest of it, so the process ends here. The window system closes
    // our windows with the connection.
    std::fflush(nullptr);
    std::_Exit(0);
}

ProgramEnd programEnd = endProcess;

} // namespace

QString applicationTitle(const QString& programFile) {
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString applicationTitle() {
    return applicationTitle(QCoreApplication::applicationFilePath());
}

void useScreenPixels() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void endProgramNow() {
    programEnd();
    endProcess(); // a replacement that returns still ends the program
}

ProgramEnd setProgramEnd(ProgramEnd end) {
    const ProgramEnd previous = programEnd;
    programEnd = end;
    return previous;
}
