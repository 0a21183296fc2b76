// The program at Qt's scale factor. Every case holds at any whole factor; ctest runs
// them at 1 with the rest of the suite and once more with QT_SCALE_FACTOR=2.

#include "uitest.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The factor the environment asks for, as Qt reads it (1 when it asks for none).
qreal requestedFactor() {
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1;
}

TEST(ScreenScale, WindowsAndFontsGrowByTheFactor) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    const qreal factor = requestedFactor();
    ViewWindow& view = *program.view();
    EXPECT_EQ(view.devicePixelRatioF(), factor);
    EXPECT_EQ(program.panel->devicePixelRatioF(), factor);
    // Sizes stay in device-independent pixels; the screen has factor times as many.
    EXPECT_EQ(view.size(), QSize(600, 500));
    EXPECT_EQ(onScreen(view).size(), QSize(600, 500) * factor);
    EXPECT_EQ(program.panel->EditX1->font().pixelSize(), TControl_Panel::kControlFontPixels);
    const QImage field = program.panel->EditX1->grab().toImage();
    EXPECT_EQ(field.size(), QSize(39, 21) * factor);
}

// Each canvas pixel is a crisp n x n block: every screen pixel of its block has its colour.
TEST(ScreenScale, ShowsEachCanvasPixelAsAWholeBlock) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    program.clickStart();
    QCoreApplication::processEvents();
    ViewWindow& view = *program.view();
    const int n = qRound(view.devicePixelRatioF());
    ASSERT_EQ(n, view.devicePixelRatioF());
    const QImage screen = onScreen(view).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(600 * n, 500 * n));
    const Bitmap& canvas = program.canvas();
    int coloured = 0;
    for (int y = 0; y < 499; ++y) {
        const std::uint8_t* row = canvas.ScanLine(y);
        for (int x = 0; x < 599; ++x) {
            const QRgb want = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            coloured += want != qRgb(255, 255, 255);
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx)
                    ASSERT_EQ(screen.pixel(n * (x + 1) + dx, n * (y + 1) + dy), want)
                        << "canvas pixel " << x << "," << y << " block pixel " << dx << "," << dy;
        }
    }
    EXPECT_GT(coloured, 10000); // the torus is there, not only white
}

// The pointer anywhere in a canvas pixel's block points at that pixel: the view passes on
// its position in device-independent pixels unrounded.
TEST(ScreenScale, MapsThePointerToTheCanvasPixelUnderIt) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    ViewWindow& view = *program.view();
    const qreal n = view.devicePixelRatioF();
    QSignalSpy turned(&view, &ViewWindow::wheelTurned);
    const QPoint pixels[] = {{0, 0}, {300, 250}, {598, 498}, {17, 401}};
    for (const QPoint canvasPixel : pixels) {
        for (int d = 0; d < n; ++d) { // each screen pixel of the block, by its top-left corner
            const QPointF device = (QPointF(canvasPixel) + QPointF(1, 1)) * n + QPointF(d, d);
            const QPointF position = device / n;
            QWheelEvent wheel(position, view.mapToGlobal(position), {}, {0, 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &wheel);
            ASSERT_EQ(turned.size(), 1);
            const QPointF point = turned.takeFirst().at(0).toPointF();
            EXPECT_EQ(QPoint(std::floor(point.x()), std::floor(point.y())), canvasPixel)
                << "screen pixel " << device.x() << "," << device.y();
        }
    }
}

// The panel's client area is set, not what is left of an outer size: every control lies
// inside it whatever the frame.
TEST(ScreenScale, PanelClientAreaHoldsEveryControl) {
    StartedProgram program;
    ASSERT_TRUE(program.exposed);
    TControl_Panel& panel = *program.panel;
    EXPECT_EQ(panel.size(), QSize(429, 146));
    EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(202, 8));
    for (QWidget* control : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(panel.rect().contains(control->geometry()));
    }
}

// ---------------------------------------------------------------- field tooltips

struct ToolTipCase {
    const char* name;
    const char* text;
    bool shown;
};

constexpr ToolTipCase kToolTips[] = {
    {"ShortNumber", "-0.5", false},          {"Empty", "", false},
    {"GestureWritten", "-0.35355339", true}, {"Exponent", "1.234567e+30", true},
    {"BlanksAround", "   6.28   ", true},
};

class FieldToolTip : public testing::TestWithParam<ToolTipCase> {};

// The whole text the tooltip shows below the field's description; empty when it shows none.
QString wholeTextInToolTip(const QLineEdit& edit) {
    return edit.toolTip().section(QLatin1Char('\n'), 1);
}

// Typed or written, a text wider than its field is shown whole in its tooltip; a text that
// fits takes it out again.
TEST_P(FieldToolTip, ShowsTheWholeTextOnlyWhenItDoesNotFit) {
    const ToolTipCase& c = GetParam();
    StartedProgram program;
    for (QLineEdit* edit : program.panel->parameterEdits())
        EXPECT_FALSE(edit->toolTip().contains('\n')) << "at start-up, " << edit->objectName().toStdString();
    QLineEdit* edit = program.panel->EditI1;
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(c.text));
    if (c.text[0] == '\0') QTest::keyClick(edit, Qt::Key_Delete);
    ASSERT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(wholeTextInToolTip(*edit), c.shown ? QString::fromUtf8(c.text) : QString());
    edit->setText(QStringLiteral("1"));
    EXPECT_EQ(wholeTextInToolTip(*edit), QString());
}

// Whether the field scrolls its text: shown with the cursor at the start and at the end,
// a text that fits looks the same.
bool scrolls(QLineEdit& edit) {
    edit.setCursorPosition(0);
    const QImage start = edit.grab().toImage();
    edit.setCursorPosition(edit.text().size());
    return edit.grab().toImage() != start;
}

// Across the width where a text stops fitting, the tooltip appears exactly when the field
// starts to scroll.
TEST(FieldToolTipEdge, AppearsExactlyWhereTheFieldScrolls) {
    StartedProgram program;
    QLineEdit& edit = *program.panel->EditJ2;
    const QString digits = QStringLiteral("-0.35355339059327");
    int firstScrolling = -1;
    for (qsizetype length = 1; length <= digits.size(); ++length) {
        edit.setText(digits.left(length));
        const bool scrolled = scrolls(edit);
        EXPECT_EQ(!wholeTextInToolTip(edit).isEmpty(), scrolled) << edit.text().toStdString();
        if (scrolled && firstScrolling < 0) firstScrolling = length;
    }
    EXPECT_GT(firstScrolling, 3); // both kinds of text were seen
}

INSTANTIATE_TEST_SUITE_P(Panel, FieldToolTip, testing::ValuesIn(kToolTips),
                         [](const testing::TestParamInfo<ToolTipCase>& info) { return info.param.name; });

} // namespace
