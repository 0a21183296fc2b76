#include "application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

void useScaleFactor() {
    // A factor the screen's resolution suggests is rounded to a whole number: then each
    // canvas pixel is a whole block of screen pixels, and a 96-dpi screen (or one near it)
    // shows the program pixel for pixel as it always did. QT_SCALE_FACTOR and
    // QT_SCREEN_SCALE_FACTORS are taken as given.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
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

namespace {

QtMessageHandler previousHandler = nullptr;
// The window system's messages while the application starts: its first one says why a
// display could not be opened. Shown as usual if the start succeeds.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void reportDisplayFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool fromPlatform = context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0;
    if (type == QtFatalMsg) {
        QString reason =
            (heldMessages.empty() ? message.section(QLatin1Char('\n'), 0, 0) : heldMessages[0].text)
                .trimmed();
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            reason += QStringLiteral(" (DISPLAY is not set)");
        std::fprintf(stderr,
                     "%s: cannot open a display: %s; run it on a desktop, under Xvfb (xvfb-run -a %s), "
                     "or use torusplot-render for pictures without a display\n",
                     kProgramName, qPrintable(reason), kProgramName);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (fromPlatform) {
        heldMessages.push_back({type, context.category, message});
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

} // namespace

DisplayFailureReport::DisplayFailureReport() {
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(reportDisplayFailure);
}

DisplayFailureReport::~DisplayFailureReport() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (previousHandler)
            previousHandler(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s: %s\n", held.category.constData(), qPrintable(held.text));
    }
    heldMessages.clear();
}
