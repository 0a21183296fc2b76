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

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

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

// Runs action from the event queue, as a user's input arrives: a drawing's event
// processing dispatches it.
template <class Action> void postToEventQueue(Action action) {
    QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

// Runs act on the first modal dialog or popup menu of type W that opens; a safety
// timer closes anything left open, so that a failing test does not hang.
template <class W> struct WhenOpen {
    explicit WhenOpen(std::function<void(W*)> act) {
        QObject::connect(&poll, &QTimer::timeout, [this, act] {
            QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::activeModalWidget();
            auto* widget = qobject_cast<W*>(open);
            if (!widget || !widget->isVisible()) return;
            poll.stop();
            giveUp.stop();
            seen = true;
            act(widget);
        });
        poll.start(10);
        // A window that never comes must not hold the test forever. The timer is this
        // object's own: once the window was seen, or the object is gone, it closes nothing
        // (a later dialog of the same test may well be open ten seconds on).
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activePopupWidget()) open->close();
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
        giveUp.start(10000);
    }
    QTimer poll;
    QTimer giveUp;
    bool seen = false;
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
    explicit StartedProgram(const std::optional<ParameterTexts>& texts = std::nullopt)
        : panel(std::make_unique<TControl_Panel>(texts)) {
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
