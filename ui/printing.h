#pragma once

// Print…: the view or a sheet on a printer at true scale, painted from the same page of
// items (pdfdrawing.h) that the PDF writer writes, so that printing to a PDF file draws what
// torusplot-render -o x.pdf (or --sheet … -o x.pdf) draws.

#include "pdfdrawing.h"
#include "sheet.h"
#include "sheetdialog.h"

#include "drawstyle.h"
#include "parameters.h"

#include <optional>

class QPainter;
class QPrinter;
class QWidget;

// Paints the page's items with the painter's unit a tenth of a millimetre.
void paintPage(QPainter& painter, const PdfPage& page);
// The page on the printer, its paper the page's size, at true scale from the paper's corner.
// False when the printer cannot be started.
bool printPage(QPrinter& printer, const PdfPage& page);

// What Print… prints: the picture of the texts drawn last (nullopt: the start-up texts) in the
// style, or the sheet of views by the convention.
PdfPage printedPage(const std::optional<ParameterTexts>& lastTexts, const DrawStyle& style,
                    std::optional<Convention> sheet, const SheetSettings& settings = {});

// Asks what to print (the view, or a first- or third-angle sheet; offered first: the view),
// for a sheet its title block (askSheet, opening at choice, which keeps what was chosen), then
// the printer, then prints.
void printAs(QWidget* parent, const std::optional<ParameterTexts>& lastTexts, const DrawStyle& style,
             SheetChoice& choice);
