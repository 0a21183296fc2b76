// The tests' own watch over modal windows (uitest.h, ui_test_main.cpp): a window nobody
// answers must end as a failure of the test that met it, never as a hang.

#include "uitest.h"

#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(TestWatch, ClosesABoxNoTestWaitsForAndFailsTheTest) {
    // A watcher of another window leaves this one alone.
    WhenOpen<QFileDialog> otherWindow([](QFileDialog* d) { d->reject(); });
    EXPECT_NONFATAL_FAILURE(QMessageBox::warning(nullptr, "torusplot", "Nobody waits for this box."),
                            "unexpected QMessageBox \"Nobody waits for this box.\" (closed)");
    EXPECT_FALSE(otherWindow.seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TestWatch, ClosesAWatchedBoxThatItsAnswerLeftOpenAndFailsTheTest) {
    WhenOpen<QMessageBox> box([](QMessageBox*) {});
    EXPECT_NONFATAL_FAILURE(QMessageBox::information(nullptr, "torusplot", "Left open."),
                            "QMessageBox \"Left open.\" stayed open after its answer (closed)");
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
