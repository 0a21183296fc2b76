#include "picturefiles.h"
#include "turntablefile.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <semaphore>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

// A small turntable that turns and tilts, so that every frame differs.
constexpr TurntableSettings kSmallTurntable{4, 30, 10, 50};

// Fills in the settings dialog and presses OK.
void answerSettings(QDialog* dialog, const TurntableSettings& s) {
    auto* frames = dialog->findChild<QSpinBox*>(QStringLiteral("Frames"));
    auto* turn = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("TurnDegrees"));
    auto* tilt = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("TiltDegrees"));
    auto* delay = dialog->findChild<QSpinBox*>(QStringLiteral("DelayMs"));
    if (!frames || !turn || !tilt || !delay) {
        dialog->reject();
        return;
    }
    frames->setValue(s.frames);
    turn->setValue(s.turnDegrees);
    tilt->setValue(s.tiltDegrees);
    delay->setValue(s.delayMs);
    dialog->accept();
}

// Both dialogs answered as a user answers them; seen() once both have opened.
struct TurntableAnswers {
    TurntableAnswers(const TurntableSettings& s, const QString& path, const QString& filter)
        : settings([s](QDialog* d) { answerSettings(d, s); }),
          file([path, filter](QFileDialog* d) { answer(d, path, filter); }) {}
    bool seen() const { return settings.seen && file.seen; }
    WhenOpen<QDialog> settings;
    WhenOpen<QFileDialog> file;
};

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    for (int waited = 0; !done() && waited < ms; waited += 10)
        QTest::qWait(10);
    return done();
}

// The real writer with act(k) run on the worker after frame k, before the save reads its
// Cancel: a test acts at a frame of its choice, however fast the frames come.
struct WriterWithHook {
    explicit WriterWithHook(std::function<void(int)> act) {
        previous = setTurntableWriter([act](const ParameterTexts& texts, const TurntableSettings& s,
                                            const std::string& path, ImageFormat format,
                                            const TurntableCallbacks& callbacks) {
            TurntableCallbacks hooked = callbacks;
            hooked.progress = [&](int k) {
                act(k);
                return callbacks.progress(k);
            };
            return SaveTurntable(texts, s, path, format, hooked);
        });
    }
    ~WriterWithHook() { setTurntableWriter(previous); }
    TurntableWriter previous;
};

// Runs action on the GUI thread and lets the worker go on only once it has returned; false
// when the GUI thread did not run it within the time (a save that blocks the program).
bool onGuiThreadAndWait(std::function<void()> action) {
    auto done = std::make_shared<std::binary_semaphore>(0);
    postToEventQueue([done, action] {
        const auto release = qScopeGuard([&] { done->release(); });
        action();
    });
    return done->try_acquire_for(std::chrono::seconds(10));
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Every frame of the GIF against the single picture of its texts, and its delay.
void expectFramesOfTexts(const QString& file, const ParameterTexts& texts, const TurntableSettings& s) {
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(
        DGifOpenFileName(QFile::encodeName(file).constData(), &error));
    ASSERT_TRUE(gif) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, s.frames);
    ASSERT_TRUE(gif->SColorMap);
    const ColorMapObject& map = *gif->SColorMap;
    for (int k = 0; k < s.frames; ++k) {
        HeadlessDrawing reference(FrameTexts(texts, s, k));
        reference.draw3d.DrawSurface();
        const Bitmap& canvas = reference.Canvas();
        const SavedImage& frame = gif->SavedImages[k];
        ASSERT_EQ(frame.ImageDesc.Width, canvas.Width());
        ASSERT_EQ(frame.ImageDesc.Height, canvas.Height());
        int differences = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const int index = frame.RasterBits[static_cast<std::size_t>(y) * canvas.Width() + x];
                const std::uint8_t* want = canvas.ScanLine(y) + 3 * x; // blue, green, red
                differences += index >= map.ColorCount || map.Colors[index].Red != want[2] ||
                               map.Colors[index].Green != want[1] || map.Colors[index].Blue != want[0];
            }
        EXPECT_EQ(differences, 0) << "frame " << k;
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), k, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime * 10, s.delayMs) << "frame " << k;
    }
}

void expectNumberedFramesOfTexts(const QString& dir, const QString& pattern, const ParameterTexts& texts,
                                 const TurntableSettings& s) {
    QStringList names;
    for (int k = 0; k < s.frames; ++k) {
        const QString name = QString::asprintf(pattern.toUtf8().constData(), k);
        names << name;
        HeadlessDrawing reference(FrameTexts(texts, s, k));
        reference.draw3d.DrawSurface();
        EXPECT_TRUE(
            picturetest::SamePicture(QFile::encodeName(dir + '/' + name).toStdString(), reference.Canvas()))
            << name.toStdString();
    }
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), names);
}

// The program with a picture drawn and the view active, where Ctrl+Shift+S lives.
struct ProgramInView : StartedProgram {
    ProgramInView() {
        clickStart();
        view()->activateWindow();
        active = QTest::qWaitForWindowActive(view());
    }
    bool saving() const { return view()->turntableSave() != nullptr; }
    bool active = false;
};

struct PathCase {
    const char* name;
    const char* typed;
    const char* filter;
    const char* path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.typed << "\" with filter \"" << c.filter << '"';
}

class TurntablePath : public testing::TestWithParam<PathCase> {};

TEST_P(TurntablePath, CompletesTheTypedNameForTheFilter) {
    const PathCase& c = GetParam();
    EXPECT_EQ(turntablePath(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter)),
              QString::fromUtf8(c.path));
}

constexpr const char* kGif = "Animated GIF (*.gif)";
constexpr const char* kNumberedPng = "Numbered PNG frames, frame-%03d.png (*.png)";
constexpr const char* kNumberedBmp = "Numbered BMP frames, frame-%03d.bmp (*.bmp)";

INSTANTIATE_TEST_SUITE_P(
    , TurntablePath,
    testing::Values(PathCase{"GifWithoutExtension", "/t/turn", kGif, "/t/turn.gif"},
                    PathCase{"GifInCapitals", "/t/turn.GIF", kGif, "/t/turn.GIF"},
                    PathCase{"GifUnderNumberedFilter", "/t/turn.gif", kNumberedPng, "/t/turn.gif"},
                    PathCase{"NumberedUnderGifFilter", "/t/f%02d.ppm", kGif, "/t/f%02d.ppm"},
                    PathCase{"NumberWithoutExtension", "/t/f%d", kNumberedBmp, "/t/f%d.bmp"},
                    PathCase{"NameWithoutNumber", "/t/turn", kNumberedPng, "/t/turn-%03d.png"},
                    PathCase{"NameWithExtensionWithoutNumber", "/t/turn.png", kNumberedPng,
                             "/t/turn-%03d.png"},
                    PathCase{"DotInFolder", "/t.d/turn", kNumberedBmp, "/t.d/turn-%03d.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// The degrees are written and read with a decimal point, as the fields are, in any locale
// (comma_locale.sh runs this under one that writes a comma).
TEST(TurntableSettingsDialog, WritesAndReadsDegreesWithAPoint) {
    QString shown;
    WhenOpen<QDialog> dialog([&](QDialog* d) {
        auto* turn = d->findChild<QDoubleSpinBox*>(QStringLiteral("TurnDegrees"));
        if (!turn) {
            d->reject();
            return;
        }
        shown = turn->text();
        turn->selectAll();
        QTest::keyClicks(turn, "7.5");
        d->accept();
    });
    const std::optional<TurntableSettings> chosen = askTurntableSettings(nullptr, {72, 2.5, 0, 40});
    ASSERT_TRUE(dialog.seen);
    EXPECT_EQ(shown, QString::fromUtf8("2.50\u00b0"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->turnDegrees, 7.5);
}

TEST(TurntableFilters, OfferTheGifFirstThenNumberedFramesOfEachFormat) {
    EXPECT_EQ(turntableNameFilters(),
              (QStringList{kGif, kNumberedPng, kNumberedBmp, "Numbered PPM frames, frame-%03d.ppm (*.ppm)",
                           "Numbered SVG frames, frame-%03d.svg (*.svg)",
                           "Numbered PDF frames, frame-%03d.pdf (*.pdf)"}));
}

// The names the file dialog lists in its folder, as far as it has read it.
QStringList listedNames(QFileDialog* dialog) {
    QStringList names;
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->model()) return names;
    const QAbstractItemModel& model = *list->model();
    for (int row = 0; row < model.rowCount(list->rootIndex()); ++row)
        names << model.index(row, 0, list->rootIndex()).data().toString();
    return names;
}

// Under a numbered filter the dialog lists the frames that exist, of its format only.
TEST(TurntableFileDialog, ListsTheNumberedFramesThatExist) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"frame-000.png", "frame-001.png", "other.bmp"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    WhenOpen<QFileDialog> file([&](QFileDialog* d) {
        d->setDirectory(dir.path());
        auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count() && types->currentText() != kNumberedPng; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(d).size() >= 2; }, 5000));
        listed = listedNames(d);
        d->reject();
    });
    EXPECT_EQ(askTurntableFile(nullptr, 2), QString());
    ASSERT_TRUE(file.seen);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"frame-000.png", "frame-001.png"}));
}

struct SaveCase {
    const char* name;
    const char* typed;
    const char* filter;
    const char* written; // the GIF, or the frames' pattern
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << '"' << c.typed << "\" with filter \"" << c.filter << '"';
}

class SaveTurntable : public testing::TestWithParam<SaveCase> {};

// Ctrl+Shift+S in the view: every frame is the single picture of its texts, computed from
// the fields shown, and only the frames are written.
TEST_P(SaveTurntable, WritesEveryFrameAsTheSinglePictureOfItsTexts) {
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    program.setTexts({{"x1", "-5"}, {"fi2", "3.14"}}); // shown, not drawn
    const ParameterTexts texts = program.panel->fieldTexts();
    RecordedReports reports;
    TurntableAnswers answers(kSmallTurntable, dir.filePath(QString::fromUtf8(c.typed)),
                             QString::fromUtf8(c.filter));

    QTest::keyClick(program.view(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(program.saving());
    EXPECT_FALSE(program.view()->saveTurntableAction()->isEnabled()); // one save at a time
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    EXPECT_TRUE(program.view()->saveTurntableAction()->isEnabled());
    EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
    const QString written = QString::fromUtf8(c.written);
    if (written.endsWith(".gif")) {
        expectFramesOfTexts(dir.filePath(written), texts, kSmallTurntable);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    } else {
        expectNumberedFramesOfTexts(dir.path(), written, texts, kSmallTurntable);
    }
}

INSTANTIATE_TEST_SUITE_P(, SaveTurntable,
                         testing::Values(SaveCase{"Gif", "turn", kGif, "turn.gif"},
                                         SaveCase{"NumberedPng", "frame", kNumberedPng, "frame-%03d.png"},
                                         SaveCase{"NumberedTyped", "f%02d.bmp", kGif, "f%02d.bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

class CancelTurntable : public testing::TestWithParam<SaveCase> {};

// Cancel in the progress dialog at the second frame: the save stops at the next frame and
// leaves nothing, with no report.
TEST_P(CancelTurntable, LeavesNoFile) {
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    RecordedReports reports;
    std::atomic<int> lastFrame = -1;
    std::atomic<bool> ranOnGui = false;
    WriterWithHook hook([&](int k) {
        lastFrame = k;
        if (k != 1) return;
        ranOnGui = onGuiThreadAndWait([&] {
            QProgressDialog* progress = program.view()->turntableSave()->progressDialog();
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_TRUE(cancel);
            EXPECT_EQ(cancel->text().toStdString(), kTurntableCancel); // the page's words
            cancel->click();
        });
    });
    TurntableAnswers answers({6, 5, 0, 40}, dir.filePath(QString::fromUtf8(c.typed)),
                             QString::fromUtf8(c.filter));

    program.view()->saveTurntableAction()->trigger();

    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    EXPECT_TRUE(ranOnGui);
    EXPECT_EQ(lastFrame, 1);
    EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
    EXPECT_TRUE(program.view()->saveTurntableAction()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(, CancelTurntable,
                         testing::Values(SaveCase{"Gif", "turn", kGif, "turn.gif"},
                                         SaveCase{"NumberedPng", "frame", kNumberedPng, "frame-%03d.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the worker is between frames, the panel takes an edit and Start draws it in the
// view; the save goes on with the texts it started from.
TEST(SaveTurntableLive, PanelAndViewWorkDuringTheSave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    const ParameterTexts texts = program.panel->fieldTexts();
    const std::vector<std::uint8_t> before = program.canvasCopy();
    RecordedReports reports;
    std::atomic<bool> ranOnGui = false;
    bool drewDuringSave = false;
    WriterWithHook hook([&](int k) {
        if (k != 1) return;
        ranOnGui = onGuiThreadAndWait([&] {
            const int steps = program.progress.count;
            QTest::keyClick(program.panel->EditX1, Qt::Key_End); // the field shows "-5" from its start
            QTest::keyClicks(program.panel->EditX1, "0");
            program.clickStart();
            drewDuringSave =
                program.saving() && program.progress.count > steps && program.canvasCopy() != before;
        });
    });
    TurntableAnswers answers(kSmallTurntable, dir.filePath("turn.gif"), kGif);

    program.view()->saveTurntableAction()->trigger();

    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    EXPECT_TRUE(ranOnGui);
    EXPECT_TRUE(drewDuringSave);
    EXPECT_TRUE(reports.reports.empty()) << reports.texts().join(' ').toStdString();
    expectFramesOfTexts(dir.filePath("turn.gif"), texts, kSmallTurntable);
}

struct FailureCase {
    const char* name;
    const char* path;
    const char* reported; // a part of the report
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class SaveTurntableFailure : public testing::TestWithParam<FailureCase> {};

// A file that cannot be written, or a name of no format, is reported as Save Picture As
// reports a failure, once the worker has ended.
TEST_P(SaveTurntableFailure, IsReportedInTheErrorBox) {
    const FailureCase& c = GetParam();
    ProgramInView program;
    RecordedReports reports;
    TurntableAnswers answers(kSmallTurntable, QString::fromUtf8(c.path), kGif);
    program.view()->saveTurntableAction()->trigger();
    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0].caption, applicationTitle());
    EXPECT_TRUE(reports.reports[0].text.contains(QString::fromUtf8(c.reported)))
        << reports.reports[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(c.path)));
    EXPECT_TRUE(program.view()->saveTurntableAction()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(, SaveTurntableFailure,
                         testing::Values(FailureCase{"WriteFailure", "/proc/turn.gif", "/proc/turn.gif"},
                                         FailureCase{"UnknownExtension", "/proc/turn.xyz",
                                                     "unknown extension .xyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields that cannot be drawn are reported as Start reports them, before any dialog opens.
TEST(SaveTurntableFields, ThatAreNoNumberAreReportedBeforeAnyDialog) {
    ProgramInView program;
    program.setTexts({{"fi2", "pi"}});
    RecordedReports reports;
    HeadlessProgram headless;
    const std::string expected = headless.start(program.panel->fieldTexts());
    WhenOpen<QDialog> dialog([](QDialog* d) { d->reject(); });
    program.view()->saveTurntableAction()->trigger();
    // A call queued now runs after everything the trigger posted: by then any dialog it
    // would open has opened.
    bool handled = false;
    QMetaObject::invokeMethod(
        qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&handled] { return handled; }));
    EXPECT_FALSE(dialog.seen);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(window) && window->isVisible()) << describeWindow(window);
    EXPECT_FALSE(program.saving());
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0].text.toStdString(), ReportText(expected));
}

// The progress dialog names the frame being written and counts it, "frame 3 of 6".
TEST(SaveTurntableProgress, SaysWhichFrameOfHowMany) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    QString label;
    std::atomic<bool> ranOnGui = false;
    WriterWithHook hook([&](int k) {
        if (k != 2) return;
        // After the progress of frames 0 and 1, which the worker queued before.
        ranOnGui = onGuiThreadAndWait(
            [&] { label = program.view()->turntableSave()->progressDialog()->labelText(); });
    });
    TurntableAnswers answers({6, 5, 0, 40}, dir.filePath("frame"), kNumberedPng);
    program.view()->saveTurntableAction()->trigger();
    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    EXPECT_TRUE(ranOnGui);
    EXPECT_EQ(label, "Saving frame-002.png: frame 3 of 6");
}

// ---------------------------------------------------------------- leaving during a save

// The real writer, stopped after frame 1 until the save is cancelled (or 10 s have passed):
// leave() runs on the GUI thread meanwhile, so the question comes while frames are left.
struct WriterStoppedAfterFrameOne {
    explicit WriterStoppedAfterFrameOne(std::function<void()> leave) {
        previous = setTurntableWriter([leave](const ParameterTexts& texts, const TurntableSettings& s,
                                              const std::string& path, ImageFormat format,
                                              const TurntableCallbacks& callbacks) {
            TurntableCallbacks hooked = callbacks;
            hooked.progress = [&](int k) {
                if (k != 1) return callbacks.progress(k);
                postToEventQueue(leave);
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                bool goOn = true;
                while ((goOn = callbacks.progress(k)) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return goOn;
            };
            return ::SaveTurntable(texts, s, path, format, hooked);
        });
    }
    ~WriterStoppedAfterFrameOne() { setTurntableWriter(previous); }
    TurntableWriter previous;
};

// Waits for the progress dialog, which shows half a second into a save and takes the
// activation from a question open then; asked afterwards, the question is the active window.
void untilProgressShows(const ProgramInView& program) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const TurntableSave* save = program.view()->turntableSave();
            return save && save->progressDialog()->isVisible();
        },
        5000));
}

// Answers the question about leaving with the button of that text.
struct LeaveAnswer {
    explicit LeaveAnswer(const QString& button)
        : box([this, button](QMessageBox* b) {
              question = b->text();
              for (QAbstractButton* choice : b->buttons())
                  if (choice->text() == button) choice->click();
          }) {}
    WhenOpen<QMessageBox> box;
    QString question;
};

// Closing the view during a save asks; "Cancel and leave" cancels the save, which leaves no
// frame, and the program ends.
TEST(LeaveDuringSave, CancelAndLeaveEndsWithNoFrameLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    LeaveAnswer answer("Cancel and leave");
    WriterStoppedAfterFrameOne writer([&] {
        untilProgressShows(program);
        program.view()->close();
    });
    TurntableAnswers answers({20, 5, 0, 40}, dir.filePath("frame"), kNumberedPng);
    QTimer::singleShot(0, program.view(), [&] { program.view()->saveTurntableAction()->trigger(); });

    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_TRUE(answers.seen());
    EXPECT_TRUE(answer.box.seen);
    EXPECT_FALSE(program.saving());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
}

// Exit ends the process at once: the case runs in a child, which notes at its end what is left
// in its folder.
QString leavingFolder;

TEST(LeaveDuringSaveDeathTest, ExitAsksAndCancelAndLeaveEndsWithNoFrameLeft) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            ProgramInView program;
            LeaveAnswer answer("Cancel and leave");
            WriterStoppedAfterFrameOne writer([&] {
                untilProgressShows(program);
                QTest::mouseClick(program.panel->Exit_Button, Qt::LeftButton);
            });
            TurntableAnswers answers({20, 5, 0, 40}, dir.filePath("frame"), kNumberedPng);
            leavingFolder = dir.path();
            setProgramEnd([] {
                QDir folder(leavingFolder);
                std::fprintf(stderr, "end, files: [%s]\n",
                             qPrintable(folder.entryList(QDir::Files | QDir::Hidden).join(' ')));
                folder.removeRecursively(); // the child ends without destructors
            });
            program.view()->saveTurntableAction()->trigger();
            waitFor([] { return false; }, 15000);
            std::fprintf(stderr, "still running\n");
        },
        testing::ExitedWithCode(0), "end, files: \\[\\]\n$");
}

// "Keep saving" leaves the program running and the save goes on to its end.
TEST(LeaveDuringSave, KeepSavingWritesEveryFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramInView program;
    ASSERT_TRUE(program.active);
    const ParameterTexts texts = program.panel->fieldTexts();
    LeaveAnswer answer("Keep saving");
    WriterWithHook hook([&](int k) {
        if (k != 1) return;
        onGuiThreadAndWait([&] {
            untilProgressShows(program);
            program.view()->close();
        });
    });
    TurntableAnswers answers(kSmallTurntable, dir.filePath("turn.gif"), kGif);
    program.view()->saveTurntableAction()->trigger();
    ASSERT_TRUE(answers.seen());
    ASSERT_TRUE(waitFor([&] { return !program.saving(); }));
    EXPECT_TRUE(answer.box.seen);
    EXPECT_FALSE(program.view()->closing());
    EXPECT_TRUE(program.view()->isVisible());
    expectFramesOfTexts(dir.filePath("turn.gif"), texts, kSmallTurntable);
}

// ---------------------------------------------------------------- a signal during a save

struct SignalCase {
    const char* name;
    int signal;
    WriteMoment moment; // the signal comes when the writing reaches it for the count-th time
    int count;
    QStringList left; // the files in the folder once the signal has ended the program
};

const SignalCase kSignalCases[] = {
    // After the second frame is staged: the staged frames go with the program.
    {"TermWhileStaging", SIGTERM, WriteMoment::Staged, 2, {}},
    {"IntWhileStaging", SIGINT, WriteMoment::Staged, 2, {}},
    {"HupWhileStaging", SIGHUP, WriteMoment::Staged, 2, {}},
    // Once the renames have begun, the signal waits for the last: every frame, no other file.
    {"TermWhileRenaming",
     SIGTERM,
     WriteMoment::BeforeRename,
     2,
     {"frame-000.png", "frame-001.png", "frame-002.png", "frame-003.png"}},
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

// Sends the signal to the process, as kill does from outside, when the save's worker reaches
// the moment, and gives the program's other threads time to take it there.
const SignalCase* signalling = nullptr;
int signalStopsLeft = 0;
void SignalAtMoment(WriteMoment moment) {
    if (moment != signalling->moment || --signalStopsLeft != 0) return;
    kill(getpid(), signalling->signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Numbered frames wait under temporary names until the last is written; a signal that ends
// the program meanwhile (a logout, kill, Ctrl+C in the terminal) leaves none of them, as the
// renderer leaves none, whichever of the program's threads the signal comes to. The case runs
// in a child, which the signal ends; its folder comes from the parent through the environment.
class SignalDuringSaveDeathTest : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringSaveDeathTest, LeavesNoStagedFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalCase& c = GetParam();
    constexpr const char* kFolderVariable = "TORUSPLOT_TEST_SIGNAL_FOLDER";
    std::optional<QTemporaryDir> dir;
    if (!qEnvironmentVariableIsSet(kFolderVariable)) {
        dir.emplace();
        ASSERT_TRUE(dir->isValid());
        qputenv(kFolderVariable, QFile::encodeName(dir->path()));
    }
    const auto unset = qScopeGuard([&] {
        if (dir) qunsetenv(kFolderVariable);
    });
    const QString folder = qEnvironmentVariable(kFolderVariable);
    EXPECT_EXIT(
        {
            ProgramInView program;
            signalling = &c;
            signalStopsLeft = c.count;
            writeMomentHook = SignalAtMoment;
            TurntableAnswers answers(kSmallTurntable, folder + "/frame", kNumberedPng);
            program.view()->saveTurntableAction()->trigger();
            waitFor([] { return false; }, 15000);
            std::fprintf(stderr, "still running\n");
        },
        testing::KilledBySignal(c.signal), "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), c.left);
}

INSTANTIATE_TEST_SUITE_P(, SignalDuringSaveDeathTest, testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
