// Print…: the view and a sheet printed to a PDF file (Qt's PDF printer, offscreen) render as
// the renderer's own PDF of the same texts renders, give or take the edges of lines and the
// faces of the text, which the printer takes from Qt's fonts.

#include "uitest.h"

#include "printing.h"

#include "drawnpicture.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The page of the PDF file at dpi, or a null image when pdftoppm is missing or fails.
QImage Rendered(const QString& pdf, const QString& dpi, const QString& stem) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), dpi, QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), pdf, stem});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool Inked(const QImage& image, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= image.width() || v >= image.height()) continue;
            if (qGray(image.pixel(u, v)) < 160) return true;
        }
    return false;
}

TEST(Print, PrintsTheViewAndTheSheetAsTheirPdf) {
    const struct {
        const char* name;
        std::optional<Convention> sheet;
        DrawStyle style;
        const char* dpi;
    } cases[] = {
        {"view", std::nullopt, {true, HiddenLines::Dashed, false}, "101.6"}, // a canvas pixel a dot
        {"sheet", Convention::ThirdAngle, {}, "50.8"},                       // two dots a millimetre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ParameterTexts texts = DefaultParameterTexts();
        ApplyView(texts, *FindStandardView("isometric"), kCanvasWidth, kCanvasHeight);
        const PdfPage page = printedPage(texts, c.style, c.sheet);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        ASSERT_TRUE(printPage(printer, page));

        const ParameterValues values = ConvertParameters(texts);
        const std::string written = c.sheet
                                        ? SheetBytes(values, *c.sheet, ImageFormat::Pdf)
                                        : DrawnPicture(values, false, true, c.style).Bytes(ImageFormat::Pdf);
        QFile file(dir.filePath(QStringLiteral("written.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.data(), static_cast<qint64>(written.size()));
        file.close();

        const QImage printed = Rendered(dir.filePath(QStringLiteral("printed.pdf")),
                                        QString::fromLatin1(c.dpi), dir.filePath(QStringLiteral("printed")));
        const QImage drawn = Rendered(dir.filePath(QStringLiteral("written.pdf")), QString::fromLatin1(c.dpi),
                                      dir.filePath(QStringLiteral("written")));
        if (drawn.isNull()) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "poppler-utils is not installed";
            GTEST_SKIP() << "poppler-utils is not installed";
        }
        ASSERT_FALSE(printed.isNull());
        // The same paper, to a dot.
        EXPECT_NEAR(printed.width(), drawn.width(), 1);
        EXPECT_NEAR(printed.height(), drawn.height(), 1);
        // Text is left out of the comparison: its boxes, generously.
        QImage mask(drawn.size(), QImage::Format_RGB32);
        mask.fill(Qt::black);
        {
            QPainter painter(&mask);
            const qreal dots = QString::fromLatin1(c.dpi).toDouble() / 254.0; // a tenth of a millimetre
            for (const PdfPageItem& item : page.Items()) {
                if (item.kind != PdfPageItem::Kind::Text) continue;
                const qreal em = item.size * 254.0 / 72 * dots;
                painter.fillRect(QRectF(item.points[0].x * dots - 2, item.points[0].y * dots - 1.1 * em,
                                        0.8 * em * static_cast<qreal>(item.text.size()) + 4, 1.5 * em),
                                 Qt::white);
            }
        }
        int compared = 0, missing = 0, stray = 0;
        const int width = std::min(printed.width(), drawn.width()),
                  height = std::min(printed.height(), drawn.height());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (qGray(mask.pixel(x, y)) != 0) continue;
                if (qGray(drawn.pixel(x, y)) < 160) {
                    ++compared;
                    missing += !Inked(printed, x, y, 2);
                }
                if (qGray(printed.pixel(x, y)) < 160 && !Inked(drawn, x, y, 2)) ++stray;
            }
        EXPECT_GT(compared, 1000);
        EXPECT_LE(missing, compared / 200) << missing << " of " << compared;
        EXPECT_LE(stray, compared / 200) << stray << " of " << compared;
    }
}

} // namespace
