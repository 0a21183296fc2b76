// The program's widgets need a QApplication; without a display they run on Qt's
// offscreen platform.

#include "application.h"
#include "uitest.h"

#include <QApplication>
#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Each test gets a scope of its own (uitest.h: testScope) and a watch that closes any modal
// window or popup the test does not wait for, as a failure of the test: a box nobody answers
// would otherwise hold the test until it is killed.
class TestWatch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        testScopeSlot() = new QObject;
        auto* watch = new QTimer(testScopeSlot());
        QObject::connect(watch, &QTimer::timeout, [] { closeUnexpectedWindows(); });
        watch->start(20);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        delete testScopeSlot(); // its timers and queued calls with it
        testScopeSlot() = nullptr;
    }
};

// Qt's variables that change what the tests see (scale, fonts, style, theme) come from the
// test's own command only: the platform and the scale factor, which the tests set on
// purpose, and the switches of Qt's own diagnostics.
void clearQtVariables() {
    const QByteArrayList kept = {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_LOGGING_RULES", "QT_DEBUG_PLUGINS",
                                 "QT_FATAL_WARNINGS"};
    QByteArrayList names;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        const QByteArray name = entry.left(entry.indexOf('='));
        if (name.startsWith("QT_") && !kept.contains(name)) names << name;
    }
    for (const QByteArray& name : names)
        qunsetenv(name.constData());
}

// The locale the tests run in, whatever the machine's: C.UTF-8, or the one that
// TORUSPLOT_TEST_LOCALE names (comma_locale.sh). QApplication takes it from the environment.
QByteArray pinLocale() {
    const QByteArray locale = qEnvironmentVariableIsSet("TORUSPLOT_TEST_LOCALE")
                                  ? qgetenv("TORUSPLOT_TEST_LOCALE")
                                  : QByteArrayLiteral("C.UTF-8");
    qputenv("LC_ALL", locale);
    qunsetenv("LANGUAGE");
    return locale;
}

// The fonts the tests lay out with, whatever else the machine has: the faces of fonts.conf.
bool pinFonts() {
    if (!QFile::exists(QStringLiteral(UI_TEST_FONT))) {
        std::fprintf(stderr, "ui_tests: %s is missing (scripts/deps.sh test installs fonts-dejavu-core)\n",
                     UI_TEST_FONT);
        return false;
    }
    qputenv("FONTCONFIG_FILE", UI_TEST_FONTS_CONF);
    qunsetenv("FONTCONFIG_PATH");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    clearQtVariables();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray locale = pinLocale();
    if (!pinFonts()) return 1;
    // Qt keeps the file dialog's last folder in the user's settings: a test that saves into
    // /proc would send every later dialog, of any Qt program, there to hang on /proc/kmsg.
    // Each test process gets settings of its own, and a runtime folder of its own (without
    // one Qt makes one in the temporary folder and leaves it there), both in the build tree.
    // A death test's child runs this main again and ends without destructors: it uses its
    // parent's folders rather than leave any behind.
    std::optional<QTemporaryDir> settings, runtime;
    if (!qEnvironmentVariableIsSet("TORUSPLOT_TEST_SETTINGS")) {
        settings.emplace(QStringLiteral(UI_TEST_WORK_DIR "/settings-XXXXXX"));
        runtime.emplace(QStringLiteral(UI_TEST_WORK_DIR "/runtime-XXXXXX")); // mode 0700, as Qt asks
        if (!settings->isValid() || !runtime->isValid()) {
            std::fprintf(stderr, "ui_tests: no folder of its own in %s: %s\n", UI_TEST_WORK_DIR,
                         qPrintable(settings->isValid() ? runtime->errorString() : settings->errorString()));
            return 1;
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings->path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        qputenv("TORUSPLOT_TEST_SETTINGS", QFile::encodeName(settings->path()));
    }
    useScaleFactor();
    QApplication app(argc, argv);
    if (locale != std::setlocale(LC_ALL, nullptr)) {
        std::fprintf(stderr, "ui_tests: the locale %s is not available (LOCPATH: %s)\n", locale.constData(),
                     qEnvironmentVariableIsSet("LOCPATH") ? qgetenv("LOCPATH").constData() : "unset");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestWatch);
    return RUN_ALL_TESTS();
}
