/*
 * Prints the picture or a sheet of views as a page measured in tenths of a millimetre. printAs
 * asks what to print and on which printer, printedPage turns the parameter texts into a PdfPage,
 * and printPage fits the paper to that page and scales the painter to its unit. paintPage then
 * replays the page's items in order, so later items lie over earlier ones.
 */
#include "printing.h"

#include "dashes.h"
#include "drawnpicture.h"

#include <QInputDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>

// The painter must arrive scaled to tenths of a millimetre with its origin at the page's corner,
// as printPage sets it up.
void paintPage(QPainter& painter, const PdfPage& page) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PdfPageItem& item : page.Items()) {
        switch (item.kind) {
        case PdfPageItem::Kind::Lines: {
            // Line widths are in hundredths of a millimetre: 35 becomes 3.5 units, 0.35 mm.
            QPen pen(Qt::black, item.width / 10.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            QPolygonF line;
            for (const PdfPoint& p : item.points)
                line << QPointF(p.x, p.y);
            if (item.closed)
                painter.drawPolygon(line);
            else
                painter.drawPolyline(line);
            break;
        }
        case PdfPageItem::Kind::Drawing: {
            // Paired with the restore below: without it the next item would be placed in this
            // drawing's canvas pixels.
            painter.save();
            // Canvas pixels from here: a pixel 10 / pixelsPerMm tenths of a millimetre.
            const qreal tenths = 10.0 / item.pixelsPerMm;
            painter.translate(item.points[0].x, item.points[0].y);
            painter.scale(tenths, tenths);
            // The narrow width in canvas pixels, since the scale above applies to pens too: width
            // 25 at 4 pixels per mm gives 1 pixel, which prints as 0.25 mm.
            const qreal narrow = item.width * item.pixelsPerMm / 100.0;
            // The groups in the writer's order, each with the writer's pen.
            for (int g = 0; g < kStrokeGroups; ++g) {
                // Group 0 is drawn for plain and styled pictures alike.
                const auto group = static_cast<StrokeGroup>(g);
                // A plain drawing has no parts but its centre lines.
                if (g > 0 && !item.styled && group != StrokeGroup::CentreLines) continue;
                const GroupPen kind = PenOf(group, item.hiddenDashed);
                for (const DrawnPath& path : item.paths) {
                    if (GroupOf(path) != group) continue;
                    QPen pen(QColor(path.red, path.green, path.blue), kind.wide ? 2 * narrow : narrow);
                    pen.setCapStyle(kind.squareCaps ? Qt::SquareCap : Qt::FlatCap);
                    pen.setJoinStyle(Qt::MiterJoin);
                    pen.setMiterLimit(4);
                    if (kind.dashed) {
                        // The part's dashes where the run lies on it, in widths of the pen, as
                        // the PDF page has them.
                        const RunPattern dashes = PatternOfRun(path.dashes, static_cast<Extended>(narrow));
                        pen.setDashPattern({dashes.pattern.dash / 8.0, dashes.pattern.gap / 8.0});
                        // Qt counts the offset in pen widths, like the pattern: 3000 thousandths
                        // with narrow at 1.5 give 2.
                        pen.setDashOffset(DashPhaseThousandths(dashes.phase) / 1000.0 / narrow);
                    }
                    if (kind.longDashDotted) {
                        QList<qreal> pattern;
                        for (const int widths : kLongDashDotWidths)
                            pattern << widths;
                        pen.setDashPattern(pattern);
                        // Starts the line half a pen width into its first dash.
                        pen.setDashOffset(0.5);
                    }
                    painter.setPen(pen);
                    QPainterPath line;
                    for (std::size_t i = 0; i < path.points.size(); ++i) {
                        // Half a pixel moves each point from its pixel's corner to its centre.
                        const QPointF at(path.points[i].X + 0.5, path.points[i].Y + 0.5);
                        if (i == 0)
                            line.moveTo(at);
                        else
                            line.lineTo(at);
                    }
                    painter.drawPath(line);
                }
            }
            painter.restore();
            break;
        }
        case PdfPageItem::Kind::Text: {
            QFont font(QStringLiteral("Helvetica"));
            // A 12 point text gets 42 units. Qt refuses a pixel size below 1, hence the lower
            // bound.
            font.setPixelSize(qMax(1, qRound(item.size * 254.0 / 72))); // points in tenths of a mm
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(item.points[0].x, item.points[0].y), QString::fromStdString(item.text));
            break;
        }
        }
    }
}

bool printPage(QPrinter& printer, const PdfPage& page) {
    const QSizeF size(page.Width() / 10.0, page.Height() / 10.0);
    const bool landscape = size.width() > size.height();
    // QPageSize takes the upright size and the layout's orientation turns it: a page 297 mm wide
    // and 210 mm high is passed as 210 x 297, Landscape.
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                          QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(), QPageLayout::Millimeter));
    // Puts the origin at the paper's corner instead of the printable area's, so page coordinates
    // hold unshifted.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Device pixels per tenth of a millimetre.
    const qreal dots = printer.resolution() / 254.0;
    painter.scale(dots, dots);
    paintPage(painter, page);
    return painter.end();
}

PdfPage printedPage(const std::optional<ParameterTexts>& lastTexts, const DrawStyle& style,
                    std::optional<Convention> sheet, const SheetSettings& settings) {
    const ParameterValues values = ConvertParameters(lastTexts.value_or(DefaultParameterTexts()));
    // With a convention the page is the sheet, and style plays no part in it; without one it is
    // the single picture drawn in style.
    if (sheet) return SheetPage(values, *sheet, nullptr, settings);
    const DrawnPicture picture(values, false, true, style);
    return PicturePage(picture.Svg());
}

void printAs(QWidget* parent, const std::optional<ParameterTexts>& lastTexts, const DrawStyle& style,
             SheetChoice& choice) {
    const QStringList choices{QObject::tr(kPrintChoices[0]), QObject::tr(kPrintChoices[1]),
                              QObject::tr(kPrintChoices[2])};
    bool chosen = false;
    const QString picked =
        QInputDialog::getItem(parent, QObject::tr("Print"), QObject::tr("Print"), choices, 0, false, &chosen);
    if (!chosen) return;
    // Stays empty for the first choice, the picture alone.
    std::optional<Convention> sheet;
    if (picked == choices[1]) sheet = Convention::FirstAngle;
    if (picked == choices[2]) sheet = Convention::ThirdAngle;
    if (sheet) {
        // A copy, so cancelling askSheet leaves the caller's choice as it was, while the dialog
        // opens with the convention just picked.
        SheetChoice start = choice;
        start.convention = *sheet;
        const std::optional<SheetChoice> chosen = askSheet(parent, QObject::tr("Print"), start);
        if (!chosen) return;
        choice = *chosen;
        // Read back because the convention that counts is the one askSheet returned.
        sheet = choice.convention;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // Cancelling here prints nothing, but a sheet choice accepted above is kept.
    if (dialog.exec() != QDialog::Accepted) return;
    printPage(printer, printedPage(lastTexts, style, sheet, choice.settings));
}
