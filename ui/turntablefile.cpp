/*
 * Asks for a turntable's settings and file, then saves it on a worker thread while the caller's
 * event loop goes on. The two questions are independent functions; their answers are handed to a
 * TurntableSave, which starts its thread in the constructor. The worker touches no widget:
 * progress and the final result travel as queued calls to the object's own thread, where the
 * dialog is updated and the thread joined. Cancelling goes the other way through an atomic flag,
 * which the writer learns from the progress callback's return value.
 */
#include "turntablefile.h"

#include "errorreport.h"
#include "valueoptions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <exception>

namespace {

const QString kGifFilter = QStringLiteral("Animated GIF (*.gif)");
// Shown in the filter's description and also put into the completed file name, so the two agree.
const QString kNumberedPattern = QStringLiteral("-%03d");

// The pattern stands in the description: as the filter's pattern it would match no file, and
// the frames that exist would be hidden from the list.
QString numberedFilter(const ImageFormatInfo& info) {
    const QString name = QLatin1String(info.name);
    // The three arguments are replaced in one pass, so the "%03" that the pattern brings in is not
    // taken for a place marker itself. A format named "png" gives "Numbered PNG frames,
    // frame-%03d.png (*.png)".
    return QStringLiteral("Numbered %1 frames, frame%2.%3 (*.%3)")
        .arg(name.toUpper(), kNumberedPattern, name);
}

// The format of a numbered filter; nullptr for the GIF's.
const ImageFormatInfo* numberedFormat(const QString& nameFilter) {
    // A filter is recognised by building its text again and comparing, so the dialog's filters
    // must come from numberedFilter too. The result points into the table and is not to be
    // deleted.
    for (const ImageFormatInfo& info : kImageFormats)
        if (!info.animation && nameFilter == numberedFilter(info)) return &info;
    return nullptr;
}

QDoubleSpinBox* degreesBox(const char* name, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Range and decimals come before the value, since setValue clamps to the one and rounds to the
    // other: 2.504 becomes 2.5. Negative degrees are allowed.
    box->setRange(-kTurntableMostDegrees, kTurntableMostDegrees);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral("\u00b0"));
    box->setValue(value);
    return box;
}

TurntableWriter& currentWriter() {
    static TurntableWriter writer;
    return writer;
}

// Runs on the worker thread; what it throws is caught there. A writer that was put in place
// receives neither the style nor the field names, which go to SaveTurntable alone.
TurntableResult runWriter(const ParameterTexts& texts, const TurntableSettings& settings,
                          const std::string& path, const TurntableCallbacks& callbacks,
                          const DrawStyle& style) {
    const ImageFormat format = FormatOfName(path);
    if (currentWriter()) return currentWriter()(texts, settings, path, format, callbacks);
    return SaveTurntable(texts, settings, path, format, callbacks, FieldNames::PanelLabels, style);
}

} // namespace

std::optional<TurntableSettings> askTurntableSettings(QWidget* parent, const TurntableSettings& settings) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TurntableDialog"));
    dialog.setWindowTitle(QDialog::tr(kTurntableDialogTitle));
    // Degrees with a decimal point, as the fields and the renderer write them, in any locale.
    dialog.setLocale(QLocale::c());
    auto* frames = new QSpinBox(&dialog);
    frames->setObjectName(QStringLiteral("Frames"));
    // A count outside the range is clamped by setValue, so the range has to be set first.
    frames->setRange(1, kMaxTurntableFrames);
    frames->setValue(settings.frames);
    QDoubleSpinBox* turn = degreesBox("TurnDegrees", settings.turnDegrees, &dialog);
    QDoubleSpinBox* tilt = degreesBox("TiltDegrees", settings.tiltDegrees, &dialog);
    auto* delay = new QSpinBox(&dialog);
    delay->setObjectName(QStringLiteral("DelayMs"));
    // The smallest delay is also the step, so the arrows move from the minimum along its
    // multiples.
    delay->setRange(kTurntableDialogDelayMs, kLongestDelayMs); // a GIF keeps hundredths of a second
    delay->setSingleStep(kTurntableDialogDelayMs);
    delay->setSuffix(QStringLiteral(" ms"));
    delay->setValue(settings.delayMs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* form = new QFormLayout(&dialog);
    form->addRow(QDialog::tr(kTurntableLabels[0]), frames);
    form->addRow(QDialog::tr(kTurntableLabels[1]), turn);
    form->addRow(QDialog::tr(kTurntableLabels[2]), tilt);
    form->addRow(QDialog::tr(kTurntableLabels[3]), delay);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    TurntableSettings chosen = settings;
    chosen.frames = frames->value();
    chosen.turnDegrees = turn->value();
    chosen.tiltDegrees = tilt->value();
    chosen.delayMs = delay->value();
    return chosen;
}

QStringList turntableNameFilters() {
    // The GIF's filter comes first and is therefore the one selected when the dialog opens, in
    // keeping with the default suffix set there.
    QStringList filters{kGifFilter};
    for (const ImageFormatInfo& info : kImageFormats)
        if (!info.animation) filters << numberedFilter(info);
    return filters;
}

// An extension that was typed wins over the filter's. Under a numbered PNG filter "a" becomes
// "a-%03d.png" and "a.bmp" becomes "a-%03d.bmp", while "a.gif" stays. Under the GIF filter "a"
// becomes "a.gif" and "a.png" stays.
QString turntablePath(const QString& typed, const QString& nameFilter) {
    const std::string name = QFile::encodeName(typed).toStdString();
    const QString extension = QString::fromStdString(std::string(FileExtension(name)));
    const ImageFormatInfo* numbered = numberedFormat(nameFilter);
    if (ParseNumberedName(name)) { // throws for a malformed number: reported as the writer words it
        if (!extension.isEmpty()) return typed;
        // Under the GIF filter there is no numbered format to take the extension from, so a
        // numbered name without one gets that of the table's first format.
        return typed + '.' + QLatin1String(numbered ? numbered->name : kImageFormats[0].name);
    }
    if (extension.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0) return typed;
    if (!numbered) return extension.isEmpty() ? typed + QStringLiteral(".gif") : typed;
    // A name without a number under a numbered filter: the number goes before the extension.
    const QString base = extension.isEmpty() ? typed : typed.chopped(extension.size() + 1);
    return base + kNumberedPattern + '.' + (extension.isEmpty() ? QLatin1String(numbered->name) : extension);
}

QString askTurntableFile(QWidget* parent, int frames) {
    QFileDialog dialog(parent, QFileDialog::tr("Save Turntable As"));
    dialog.setObjectName(QStringLiteral("SaveTurntableDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(turntableNameFilters());
    // The dialog's own suffix (and its question about replacing a file) for the GIF only; a
    // numbered name is completed and checked below.
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    // With an empty suffix the dialog hands back a bare name as typed, and turntablePath can then
    // put the number before the extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(numberedFormat(filter) ? QString() : QStringLiteral("gif"));
    });
    dialog.selectFile(QLatin1String(kTurntableFileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};

    // A malformed number throws out of this function as well; the caller has to catch it.
    const QString path = turntablePath(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
    const std::optional<NumberedName> numbered = ParseNumberedName(QFile::encodeName(path).toStdString());
    if (!numbered) return path;
    // The file dialog knows only the pattern; the frames' own names may exist.
    for (int k = 0; k < frames; ++k) {
        const QString frame = QFile::decodeName(QByteArray::fromStdString(numbered->Name(k)));
        if (!QFileInfo::exists(frame)) continue;
        const auto answer = QMessageBox::question(
            parent, dialog.windowTitle(),
            QMessageBox::tr("%1 exists already. Do you want to replace the frames?").arg(frame));
        return answer == QMessageBox::Yes ? path : QString();
    }
    return path;
}

bool askLeaveDuringSave(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QMessageBox::tr("Save Turntable"),
                    QMessageBox::tr("A turntable is being saved. Leaving cancels it and removes "
                                    "the frames written so far."),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("LeaveDuringSave"));
    QPushButton* leave = box.addButton(QMessageBox::tr("Cancel and leave"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QMessageBox::tr("Keep saving"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    // Escape and closing the box count as this button, so a save is not cancelled by dismissing
    // the question.
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == leave;
}

TurntableWriter setTurntableWriter(TurntableWriter writer) {
    TurntableWriter previous = std::move(currentWriter());
    currentWriter() = std::move(writer);
    return previous;
}

// The dialog is set up completely before the thread starts, because the worker's queued calls will
// use it. The worker gets copies of the texts, settings and style, so the caller's may change or
// go away during the save.
TurntableSave::TurntableSave(QWidget* parent, const ParameterTexts& texts, const TurntableSettings& settings,
                             const QString& path, const DrawStyle& style)
    : QObject(parent), progress_(new QProgressDialog(parent)), path_(path), frames_(settings.frames) {
    progress_->setObjectName(QStringLiteral("TurntableProgress"));
    progress_->setWindowTitle(tr("Save Turntable"));
    // Wide enough for the title beside a window manager's buttons.
    progress_->setMinimumWidth(progress_->fontMetrics().horizontalAdvance(progress_->windowTitle()) * 3 +
                               200);
    showProgress(0);
    // Not modal: the panel and the view go on working while the frames are written.
    progress_->setWindowModality(Qt::NonModal);
    // Otherwise the dialog would reset and close itself on reaching the last frame, before the
    // worker has ended; end() closes it instead.
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumDuration(500); // a save of a moment shows no dialog
    progress_->setRange(0, settings.frames);
    progress_->setValue(0);
    progress_->setCancelButtonText(tr(kTurntableCancel));
    // The flag just asks: the writer sees it at its next progress call, and the object stays in
    // use until end() has run.
    connect(progress_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });

    worker_ = std::thread([this, texts, settings, style, target = QFile::encodeName(path).toStdString()] {
        QString error;
        std::string drawingError; // the first frame's that ended with one
        int framesWithErrors = 0;
        TurntableCallbacks callbacks;
        // An arithmetic error does not stop the save. The first message is kept and the others
        // counted: errors in frames 3, 5 and 8 are reported as frame 3's message with "(and 2 more
        // frames)".
        callbacks.frameDrawn = [&](const TurntableFrame& frame) {
            if (!frame.picture.Error()) return;
            if (framesWithErrors++ == 0)
                drawingError = "frame " + std::to_string(frame.index) + ": " + *frame.picture.Error();
        };
        // k counts from 0, so k + 1 frames are done. The queued call runs on the object's own
        // thread, where widgets may be touched, and false tells the writer to stop.
        callbacks.progress = [this](int k) {
            QMetaObject::invokeMethod(
                this, [this, k] { frameDone(k + 1); }, Qt::QueuedConnection);
            return !cancelled_;
        };
        // An exception leaving the thread's function would end the program, so whatever is thrown
        // becomes a text for end() to report.
        try {
            const TurntableResult result = runWriter(texts, settings, target, callbacks, style);
            if (!result.cancelled && framesWithErrors > 0) {
                error = QString::fromStdString(drawingError);
                if (framesWithErrors > 1) error += tr(" (and %n more frames)", nullptr, framesWithErrors - 1);
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("Unknown error");
        }
        // The worker's last act, so the join in end() has next to nothing to wait for.
        QMetaObject::invokeMethod(
            this, [this, error] { end(error); }, Qt::QueuedConnection);
    });
}

TurntableSave::~TurntableSave() {
    cancelled_ = true;
    // Blocks until the writer returns. A thread stays joinable after its function has ended, and
    // destroying it unjoined would end the program. A queued end() goes with the object, so
    // finished is not emitted for a save destroyed while running.
    if (worker_.joinable()) worker_.join();
    delete progress_; // its parent outlives the save
}

void TurntableSave::frameDone(int done) {
    // Progress queued before Cancel may still arrive, and setValue could show the closed dialog
    // again.
    if (cancelled_) return;
    showProgress(done);
    progress_->setValue(done);
}

// "Saving turntable.gif: frame 17 of 72", naming the frame being written: for numbered
// frames its own file rather than the pattern.
void TurntableSave::showProgress(int done) {
    // With 72 frames, done 16 names frame 17; done 72 would name a 73rd and is held at the last.
    const int frame = std::min(done, frames_ - 1); // from 0
    QString name = QFileInfo(path_).fileName();
    if (const std::optional<NumberedName> numbered = ParseNumberedName(QFile::encodeName(name).toStdString()))
        name = QFile::decodeName(QByteArray::fromStdString(numbered->Name(frame)));
    progress_->setLabelText(
        QString::fromStdString(TurntableProgressText(name.toStdString(), frame + 1, frames_)));
}

void TurntableSave::end(const QString& error) {
    // Joined first, so running() is false by the time the error is reported and the receivers of
    // finished are called.
    worker_.join();
    progress_->reset(); // also stops the timer that would show it
    progress_->hide();
    if (!error.isEmpty()) reportError(error);
    emit finished();
}
