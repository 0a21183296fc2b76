#pragma once

// The default error report: an exception from a handler is caught where Qt
// dispatched the event and shown in a message box; the program then goes on.

#include <QString>

#include <exception>
#include <functional>

// Shows message (after ReportText) through the current reporter, captioned with the
// application's title. Never throws.
void reportError(const QString& message) noexcept;

// The reporter receives the caption and the text. The default one shows a critical,
// application-modal message box with one OK button and returns when it is closed.
// Tests install their own so that nothing blocks; returns the previous one.
using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;
ErrorReporter setErrorReporter(ErrorReporter reporter);
void showErrorBox(const QString& caption, const QString& text);

// Runs handler; an exception ends it and is reported. No exception leaves: Qt must
// never see one unwind through its event dispatch.
template <class Handler> void runGuarded(Handler&& handler) noexcept {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Outside the handler: the report runs an event loop of its own.
    reportError(message);
}
