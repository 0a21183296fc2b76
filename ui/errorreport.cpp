#include "errorreport.h"

#include "application.h"
#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

ErrorReporter& currentReporter() {
    static ErrorReporter reporter = showErrorBox;
    return reporter;
}

} // namespace

void reportError(const QString& message) noexcept {
    try {
        currentReporter()(applicationTitle(), QString::fromStdString(ReportText(message.toStdString())));
    } catch (...) {
        // A report that fails cannot be reported; the program goes on.
    }
}

ErrorReporter setErrorReporter(ErrorReporter reporter) {
    ErrorReporter previous = std::move(currentReporter());
    currentReporter() = reporter ? std::move(reporter) : ErrorReporter(showErrorBox);
    return previous;
}

void showErrorBox(const QString& caption, const QString& text) {
    // Owned by the application, not by a window: application-modal, so both windows
    // take no input while it is open and still repaint.
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active && active->isVisible()) active->activateWindow();
}
