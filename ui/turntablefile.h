#pragma once

// Saving a turntable from the program: the settings and the file asked in two dialogs,
// then every frame drawn and written on a worker thread by the renderer's own writer,
// with a progress dialog whose Cancel leaves nothing behind. The program stays live
// meanwhile: the worker draws on headless canvases of its own.

#include "imagefile.h"
#include "parameters.h"
#include "turntable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

class QProgressDialog;
class QWidget;

// Asks for the frames, the degrees a frame (turn and tilt) and the delay, starting from
// settings; nullopt when the dialog is cancelled.
std::optional<TurntableSettings> askTurntableSettings(QWidget* parent, const TurntableSettings& settings);

// The file dialog's name filters: the animated GIF first, then numbered frames in each format.
QStringList turntableNameFilters();

// The name typed into the file dialog, completed for the chosen filter: a name without an
// extension gets the filter's, and under a numbered filter a name without a number gets
// "-%03d" before its extension. A name that has a number or ends in ".gif" stays as typed.
QString turntablePath(const QString& typed, const QString& nameFilter);

// Asks for the file in Qt's own dialog; for numbered frames that exist already, whether to
// replace them. Empty when the user gives up.
QString askTurntableFile(QWidget* parent, int frames);

// Asked when the program is to end during a save: true for "Cancel and leave", false for
// "Keep saving" (and for Escape).
bool askLeaveDuringSave(QWidget* parent);

// The writer the saves run: the renderer's SaveTurntable. Tests put their own in front of
// it (to act at a chosen frame); returns the previous one. An empty function restores it.
using TurntableWriter = std::function<TurntableResult(
    const ParameterTexts& texts, const TurntableSettings& settings, const std::string& path,
    ImageFormat format, const TurntableCallbacks& callbacks)>;
TurntableWriter setTurntableWriter(TurntableWriter writer);

// One save, running from its construction on a thread of its own, with a progress dialog
// (frames done of frames, Cancel) that is not modal. A failure is reported as Save Picture
// As reports one, once the worker has ended.
class TurntableSave : public QObject {
    Q_OBJECT

  public:
    // style: how every frame is drawn (the view's outline, hidden lines and clipping).
    TurntableSave(QWidget* parent, const ParameterTexts& texts, const TurntableSettings& settings,
                  const QString& path, const DrawStyle& style = {});
    // Cancels a save still running and waits for the worker, which removes what it wrote.
    ~TurntableSave() override;

    bool running() const { return worker_.joinable(); }
    QProgressDialog* progressDialog() const { return progress_; }

  signals:
    // The worker has ended: the file written, the save cancelled, or its failure reported.
    // Frames whose drawing ended with an arithmetic error are written as far as they were
    // drawn, as Start leaves the canvas, and the first such error is reported.
    void finished();

  private:
    void frameDone(int done);
    void showProgress(int done);
    void end(const QString& error);

    QProgressDialog* progress_;
    QString path_;
    int frames_;
    std::atomic<bool> cancelled_ = false;
    std::thread worker_;
};
