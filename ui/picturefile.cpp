#include "picturefile.h"

#include "axesoverlay.h"
#include "canvassvg.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>

#include <memory>

namespace {

// Formats the program writes: the canvas pixels through WriteImage, and the SVG drawing. Any
// other row (an animation) is not a single picture of the canvas and is not offered.
bool offered(const ImageFormatInfo& info) {
    return info.fromCanvas || info.format == ImageFormat::Svg;
}

// Where the next dialog opens: the folder of the last successful save while the program runs.
QString lastFolder;

// A dialog whose accepted name already carries the filter's extension, so that its own
// question about replacing a file asks about the file that will be written.
class SavePictureDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (files.size() == 1 && name && !QFileInfo(files[0]).isDir()) {
            const QString path = pathForFormat(files[0], formatOfNameFilter(selectedNameFilter()));
            // The typed name ends the path: what is appended to one is appended to the other.
            if (path != files[0]) name->setText(name->text() + path.mid(files[0].size()));
        }
        QFileDialog::accept();
    }
};

} // namespace

QImage canvasImage(const Bitmap& canvas) {
    const QImage view(canvas.Bits(), canvas.Width(), canvas.Height(), canvas.BytesPerLine(),
                      QImage::Format_BGR888);
    return view.convertToFormat(QImage::Format_RGB32); // a copy of its own
}

QStringList pictureNameFilters() {
    QStringList filters;
    for (const ImageFormatInfo& info : kImageFormats)
        if (offered(info)) filters << QLatin1String(info.dialogFilter);
    return filters;
}

QStringList sheetNameFilters() {
    return QStringList{QLatin1String(FormatInfo(ImageFormat::Pdf).dialogFilter)} + pictureNameFilters();
}

ImageFormat formatOfNameFilter(const QString& nameFilter) {
    for (const ImageFormatInfo& info : kImageFormats)
        if ((offered(info) || info.format == ImageFormat::Pdf) &&
            nameFilter == QLatin1String(info.dialogFilter))
            return info.format;
    return kImageFormats[0].format;
}

QString pathForFormat(const QString& path, ImageFormat format) {
    const std::string name = QFile::encodeName(path).toStdString();
    if (FormatForPath(name) == format) return path;
    return path + QLatin1Char('.') + QLatin1String(FormatInfo(format).name);
}

namespace {

std::unique_ptr<QFileDialog> newSaveDialog(QWidget* parent, const QString& title, const QStringList& filters,
                                           const QString& name) {
    auto dialog = std::make_unique<SavePictureDialog>(parent, title);
    dialog->setObjectName(QStringLiteral("SavePictureDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(filters);
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog->setDirectory(lastFolder);
    dialog->selectFile(name);
    return dialog;
}

std::optional<PictureTarget> askFile(const std::unique_ptr<QFileDialog>& dialog) {
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    const ImageFormat format = formatOfNameFilter(dialog->selectedNameFilter());
    // Again here: whatever the dialog made of the name, the bytes match its extension.
    return PictureTarget{pathForFormat(dialog->selectedFiles().constFirst(), format), format};
}

} // namespace

std::unique_ptr<QFileDialog> newSavePictureDialog(QWidget* parent) {
    return newSaveDialog(parent, QFileDialog::tr("Save Picture As"), pictureNameFilters(),
                         QStringLiteral("torus.") + QLatin1String(kImageFormats[0].name));
}

std::unique_ptr<QFileDialog> newSaveSheetDialog(QWidget* parent) {
    return newSaveDialog(parent, QFileDialog::tr("Save Sheet As"), sheetNameFilters(),
                         QLatin1String(kSheetFileStem) + QStringLiteral(".pdf"));
}

std::optional<PictureTarget> askPictureFile(QWidget* parent) {
    return askFile(newSavePictureDialog(parent));
}

void savePicture(const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                 const PictureTarget& target, const DrawStyle& style, const PictureAxes* axes) {
    const std::string path = QFile::encodeName(target.path).toStdString();
    const QRect whole(0, 0, canvas.Width(), canvas.Height());
    if (target.format == ImageFormat::Svg) {
        std::string svg = CanvasSvg(canvas, lastTexts, style);
        if (axes)
            svg.insert(svg.rfind("</svg>"), axesOverlaySvg(axes->font, whole, axes->projection, &canvas));
        WriteBytes(path, svg);
    } else if (axes) {
        Bitmap withAxes = canvas;
        QImage image(withAxes.Bits(), withAxes.Width(), withAxes.Height(), withAxes.BytesPerLine(),
                     QImage::Format_BGR888);
        QPainter painter(&image);
        painter.setFont(axes->font);
        paintAxesOverlay(painter, whole, axes->projection, &canvas);
        painter.end();
        WriteImage(withAxes, path, target.format);
    } else {
        WriteImage(canvas, path, target.format);
    }
    // Only a folder that took a picture: one that refused it (or /proc, whose files the
    // dialog would read to show their types) is no place to open the next dialog in.
    lastFolder = QFileInfo(target.path).absolutePath();
}

void savePictureAs(QWidget* parent, const Bitmap& canvas, const std::optional<ParameterTexts>& lastTexts,
                   const DrawStyle& style, const PictureAxes* axes) {
    if (const std::optional<PictureTarget> target = askPictureFile(parent))
        savePicture(canvas, lastTexts, *target, style, axes);
}

void saveSheet(const std::optional<ParameterTexts>& lastTexts, Convention convention,
               const PictureTarget& target, const SheetSettings& settings) {
    const ParameterValues values = ConvertParameters(lastTexts.value_or(DefaultParameterTexts()));
    const std::string path = QFile::encodeName(target.path).toStdString();
    WriteBytes(path, SheetBytes(values, convention, target.format, nullptr, settings));
    lastFolder = QFileInfo(target.path).absolutePath();
}

void saveSheetAs(QWidget* parent, const std::optional<ParameterTexts>& lastTexts, SheetChoice& choice) {
    const std::optional<SheetChoice> chosen = askSheet(parent, QObject::tr("Save Sheet As"), choice);
    if (!chosen) return;
    choice = *chosen;
    if (const std::optional<PictureTarget> target = askFile(newSaveSheetDialog(parent)))
        saveSheet(lastTexts, choice.convention, *target, choice.settings);
}

void copyPicture(const Bitmap& canvas) {
    QGuiApplication::clipboard()->setImage(canvasImage(canvas));
}
