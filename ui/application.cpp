#include "application.h"

#include "version.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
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

constexpr char kProgramName[] = "torusplot";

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

std::optional<int> answerInformationOptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            const int written = std::printf(
                "usage: %s [Qt options]\n"
                "Draws a wire-frame torus in the parallel projection typed into the control panel.\n"
                "\n"
                "  Start, or Return in a field   draw the picture of the fourteen values\n"
                "  drag with the left button     turn (across) and tilt (up, down) the model\n"
                "  arrow keys, Shift+arrows      turn and tilt by 15 or 1 degrees (writes i', j', k')\n"
                "  wheel, + and -, middle drag   zoom and move the window (writes x and y)\n"
                "  1 to 8                        standard views: isometric, dimetric, cavalier,\n"
                "                                cabinet, planometric, front, top, side\n"
                "  F, Home                       fit the window to the torus, reset the view\n"
                "  Alt+Left, Alt+Right           back and forward through the views drawn\n"
                "                                (in the view also Ctrl+Z, Ctrl+Shift+Z)\n"
                "  right button on the picture   Save Picture As (Ctrl+S), Copy Picture (Ctrl+C),\n"
                "                                View, Fit, Reset View, Back, Forward\n"
                "\n"
                "  -h, --help     this text\n"
                "  --version      the program's version\n"
                "Qt's standard options work as usual, for example -platform offscreen or -style fusion.\n"
                "Without a display, torusplot-render draws the same pictures to files.\n",
                kProgramName);
            return written > 0 && std::fflush(stdout) == 0 ? 0 : 3;
        }
        if (arg == "--version") {
            const int written = std::printf("%s %s\n", kProgramName, kVersion);
            return written > 0 && std::fflush(stdout) == 0 ? 0 : 3;
        }
    }
    return std::nullopt;
}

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
