#pragma once

// What the program's tests share: the program started as a person starts it,
// the error report recorded instead of shown, the engine's own headless run for
// comparison, and a user acting at a chosen progress step of a drawing.

#include "application.h"
#include "controlpanel.h"
#include "drawobserver.h"
#include "errorreport.h"
#include "headlessplatform.h"
#include "messages.h"
#include "parameters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the window system shows of the window's client area, in device pixels. At a
// scale factor other than 1 the offscreen platform grabs only the top-left part of the
// window (it takes the device-independent size for the device one); there the window is
// painted afresh instead, and x11_smoke.sh looks at a real screen.
inline QImage onScreen(QWidget& window) {
    if (window.devicePixelRatioF() != 1) return window.grab().toImage();
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
}

// Whether the view's client area shows the canvas, at offset (1, 1) inside the bevel:
// client columns 1..599 and rows 1..499 hold canvas columns 0..598 and rows 0..498, each
// pixel an n x n block of screen pixels at a whole scale factor n.
inline bool screenShowsCanvas(ViewWindow& view) {
    const Bitmap& b = view.Image->Picture();
    const QImage canvas(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(), QImage::Format_BGR888);
    const QImage screen = onScreen(view).convertToFormat(QImage::Format_RGB32);
    const int n = qRound(view.devicePixelRatioF());
    if (n != view.devicePixelRatioF()) return false;
    const QImage shown = canvas.copy(0, 0, 599, 499).convertToFormat(QImage::Format_RGB32);
    return screen.copy(n, n, 599 * n, 499 * n) == shown.scaled(599 * n, 499 * n); // nearest pixel
}

// The engine on the headless platform, set up as the view window sets itself up.
struct HeadlessProgram {
    // A Start: returns the error message, empty when it drew to the end.
    std::string start(const ParameterTexts& texts) {
        try {
            ReadParameters(draw3d, texts);
            draw3d.DrawSurface();
        } catch (const std::exception& e) {
            errors.push_back(e.what());
            return e.what();
        }
        return {};
    }
    std::vector<std::uint8_t> canvas() const { return CanvasBytes(drawing->Canvas()); }

    std::unique_ptr<HeadlessDrawing> drawing = std::make_unique<HeadlessDrawing>();
    HeadlessPlatform& platform = drawing->platform;
    TDraw3D& draw3d = drawing->draw3d;
    std::vector<std::string> errors;
};

// Error reports, recorded while this object lives.
struct RecordedReports {
    struct Report {
        QString caption;
        QString text;
    };
    RecordedReports() {
        previous = setErrorReporter([this](const QString& caption, const QString& text) {
            reports.push_back({caption, text});
        });
    }
    ~RecordedReports() { setErrorReporter(previous); }
    QStringList texts() const {
        QStringList list;
        for (const Report& r : reports)
            list << r.text;
        return list;
    }

    std::vector<Report> reports;
    ErrorReporter previous;
};

// Counts the progress steps of every drawing, nested ones included, and calls
// atStep(n) at the start of the n-th one (before its repaint and event processing).
struct ProgressSteps : DrawObserver {
    void ProgressStep() override {
        ++count;
        if (atStep) atStep(count);
    }
    int count = 0;
    std::function<void(int)> atStep;
};

// ---------------------------------------------------------------- what lives as long as a test

// The running test's own object: timers and queued calls given it as their context die with
// the test, so that nothing a test started fires inside a later one (ui_test_main.cpp makes
// one for each test). Outside a test, the application.
inline QObject*& testScopeSlot() {
    static QObject* scope = nullptr;
    return scope;
}
inline QObject* testScope() {
    return testScopeSlot() ? testScopeSlot() : qApp;
}

// Runs action from the event queue, as a user's input arrives: a drawing's event
// processing dispatches it. A call still queued when the test ends is dropped.
template <class Action> void postToEventQueue(Action action) {
    QMetaObject::invokeMethod(testScope(), std::move(action), Qt::QueuedConnection);
}

// ---------------------------------------------------------------- modal windows and popups

// "QMessageBox "Floating point overflow."": a window as a failure names it, by its class
// and what it says.
inline std::string describeWindow(QWidget* window) {
    QString text = window->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(window)) text = box->text();
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        text = items.join(QStringLiteral(", "));
    }
    return std::string(window->metaObject()->className()) + " \"" + text.toStdString() + '"';
}

// Closes a window as Escape would.
inline void closeWindow(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

// A modal window or popup that opens while a test runs is one that a WhenOpen of the test
// waits for or is answering; the test's watch (ui_test_main.cpp) closes any other and fails
// the test with its class and text.
class WindowWatch {
  public:
    WindowWatch() { watches().push_back(this); }
    virtual ~WindowWatch() { std::erase(watches(), this); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    virtual bool claims(QWidget* window) const = 0;

    static bool expected(QWidget* window) {
        return std::ranges::any_of(watches(), [window](const WindowWatch* w) { return w->claims(window); });
    }

  private:
    static std::vector<WindowWatch*>& watches() {
        static std::vector<WindowWatch*> list;
        return list;
    }
};

// Closes every modal window and popup open now that no WhenOpen claims, each a failure of
// the running test.
inline void closeUnexpectedWindows() {
    const QPointer<QWidget> open[] = {QApplication::activePopupWidget(), QApplication::activeModalWidget()};
    for (QWidget* window : open) {
        if (!window || !window->isVisible() || WindowWatch::expected(window)) continue;
        ADD_FAILURE() << "unexpected " << describeWindow(window) << " (closed)";
        closeWindow(window);
    }
}

// Runs act on the first modal dialog or popup menu of type W that opens, once a dialog is
// the active window: before that its keyboard focus, where typed text goes, is nowhere, and
// Qt's file dialog then keeps the file it had selected instead of the typed name. act must
// answer the window: one it leaves open, or one that is not active within 10 s, is closed
// and fails the test. Nothing but that window is closed here.
template <class W> class WhenOpen : public WindowWatch {
  public:
    explicit WhenOpen(std::function<void(W*)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
        poll_.start(10);
    }
    bool claims(QWidget* window) const override {
        return window && (window == window_ || (!seen && qobject_cast<W*>(window)));
    }

    bool seen = false;

  private:
    void check() {
        QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        auto* widget = qobject_cast<W*>(open);
        if (!widget || !widget->isVisible()) return;
        window_ = widget;
        if (widget->windowType() != Qt::Popup && !widget->isActiveWindow()) {
            if (!waiting_.isValid()) waiting_.start();
            if (!waiting_.hasExpired(10000)) return;
            poll_.stop();
            ADD_FAILURE() << describeWindow(widget) << " never became the active window (closed)";
            closeWindow(widget);
            return;
        }
        poll_.stop();
        seen = true;
        act_(widget);
        if (window_ && window_->isVisible()) {
            ADD_FAILURE() << describeWindow(window_) << " stayed open after its answer (closed)";
            closeWindow(window_);
        }
    }

    std::function<void(W*)> act_;
    QTimer poll_;
    QElapsedTimer waiting_;
    QPointer<QWidget> window_;
};

// Types the name into the dialog's file name box, picks the filter and presses Return.
inline void answer(QFileDialog* dialog, const QString& path, const QString& filter) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!name || !types) {
        dialog->reject();
        return;
    }
    // Down the list of types with the keyboard, as a user would.
    for (int i = 0; i < types->count() && !filter.isEmpty() && types->currentText() != filter; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// The program as it stands after start-up, with its windows on the screen.
struct StartedProgram {
    explicit StartedProgram(const std::optional<ParameterTexts>& texts = std::nullopt,
                            const DrawStyle& style = {})
        : panel(std::make_unique<TControl_Panel>(texts, style)) {
        exposed = QTest::qWaitForWindowExposed(view()) && QTest::qWaitForWindowActive(panel.get());
        draw3d().Observer = &progress;
    }
    ViewWindow* view() const { return panel->Draw3D.get(); }
    TDraw3D& draw3d() const { return view()->draw3d(); }
    const Bitmap& canvas() const { return view()->Image->Picture(); }
    std::vector<std::uint8_t> canvasCopy() const { return CanvasBytes(canvas()); }
    QStringList fieldTexts() const {
        QStringList texts;
        for (QLineEdit* edit : panel->parameterEdits())
            texts << edit->text();
        return texts;
    }
    void setTexts(const ParameterChanges& changes) const {
        for (const auto& [key, text] : changes) // at(): an unknown key (-1) throws
            panel->parameterEdits().at(FieldIndex(key))->setText(QString::fromStdString(text));
    }
    void clickStart() const { QTest::mouseClick(panel->Start_Button, Qt::LeftButton); }

    std::unique_ptr<TControl_Panel> panel;
    ProgressSteps progress;
    bool exposed = false;
};

// Runs the event loop as the program's main does; a safety exit ends it with 99. The
// timer is this call's own: it cannot end a later loop.
inline int runEventLoop() {
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(20000);
    return QApplication::exec();
}

// The texts the panel's fields show.
inline ParameterTexts fieldsOf(const StartedProgram& program) {
    ParameterTexts texts;
    const QStringList shown = program.fieldTexts();
    for (int i = 0; i < kParameterCount; ++i)
        texts[i] = shown[i].toStdString();
    return texts;
}

// What the screen shows is the engine's picture of the fields shown, byte for byte.
inline void expectPictureOfTheFields(const StartedProgram& program) {
    HeadlessProgram reference;
    ASSERT_EQ(reference.start(fieldsOf(program)), "");
    EXPECT_TRUE(program.canvasCopy() == reference.canvas());
}

// For death tests of Exit, whose real end would end the test too: the end notes on standard
// error whether the view was hidden before it.
inline TControl_Panel* endingPanel = nullptr;
inline void noteTheEnd(StartedProgram& program) {
    endingPanel = program.panel.get();
    setProgramEnd([] {
        std::fprintf(stderr, "end, view %s\n", endingPanel->Draw3D->isVisible() ? "shown" : "hidden");
    });
}

// Notes every progress step on standard error and clicks Exit at the given one.
inline void clickExitAtStep(StartedProgram& program, int exitStep) {
    program.progress.atStep = [&program, exitStep](int step) {
        std::fprintf(stderr, "step %d\n", step);
        if (step == exitStep)
            postToEventQueue([&program] { QTest::mouseClick(program.panel->Exit_Button, Qt::LeftButton); });
    };
}
