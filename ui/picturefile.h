#pragma once

// Keeping the picture: the whole canvas to a file, through the same image writer
// as torusplot-render, or to the clipboard.

#include "bitmap.h"
#include "drawstyle.h"
#include "imagefile.h"
#include "parameters.h"
#include "sheet.h"
#include "sheetdialog.h"
#include "views.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

// A copy of every canvas pixel, the last row and column included.
QImage canvasImage(const Bitmap& canvas);

// The dialog's name filters: every single-picture format of kImageFormats, in the table's order.
QStringList pictureNameFilters();
// A sheet's: PDF (paper) first, then the picture's.
QStringList sheetNameFilters();
// The format of one of those filters; the first format for any other text.
ImageFormat formatOfNameFilter(const QString& nameFilter);
// The path under which a picture of this format is written: as typed when its extension names
// the format (any letter case), else with the format's extension appended ("torus.jpg" as PNG
// is "torus.jpg.png"), so that a name never promises another format than its bytes.
QString pathForFormat(const QString& path, ImageFormat format);

// A file chosen for a picture: the path to write and the format of the chosen filter.
struct PictureTarget {
    QString path;
    ImageFormat format;
};

// Qt's own file dialog for Save Picture As, not yet shown: it opens in the folder of the last
// successful save (while the program runs), offers pictureNameFilters() and proposes torus.png.
std::unique_ptr<QFileDialog> newSavePictureDialog(QWidget* parent);
// The same for Save Sheet As: titled so, offering sheetNameFilters() and proposing torus-sheet.pdf.
std::unique_ptr<QFileDialog> newSaveSheetDialog(QWidget* parent);
// Asks in that dialog; nullopt when it is cancelled. The path already carries the format's
// extension (pathForFormat).
std::optional<PictureTarget> askPictureFile(QWidget* parent);
// Writes the picture as the canvas shows it now and, once it is written, remembers its folder
// for the next dialog. A failure throws (the writer's ImageWriteError, or CanvasSvg's error (canvassvg.h)),
// leaves no file behind and remembers nothing.
// axes, when given, is the Show Axes tripod written into the picture (over the canvas's
// pixels, or as a group at the end of the SVG drawing).
struct PictureAxes {
    Projection projection;
    QFont font;
};
void savePicture(const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                 const PictureTarget& target, const DrawStyle& style = {}, const PictureAxes* axes = nullptr);
// askPictureFile, then savePicture.
void savePictureAs(QWidget* parent, const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                   const DrawStyle& style = {}, const PictureAxes* axes = nullptr);

// Writes the sheet of views (sheet.h) for the texts of the picture on screen, nullopt for the
// start-up texts, as torusplot-render --sheet writes it; then remembers the folder as
// savePicture does. A failure throws as savePicture's does (a texts' arithmetic error only
// stops the view it is in, as in the renderer).
void saveSheet(const std::optional<ParameterTexts>& lastTexts, Convention convention,
               const PictureTarget& target, const SheetSettings& settings = {});
// Asks for the convention and the title block (askSheet, opening at choice, which keeps what
// was chosen), then the file (newSaveSheetDialog), then saveSheet.
void saveSheetAs(QWidget* parent, const std::optional<ParameterTexts>& lastTexts, SheetChoice& choice);

// Puts the canvas on the clipboard as an image.
void copyPicture(const Bitmap& canvas);
