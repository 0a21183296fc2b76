#include "picturefile.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

#include <optional>

namespace {

// The formats the dialog offers: those made from the canvas pixels.
QStringList nameFilters() {
    QStringList filters;
    for (const ImageFormatInfo& info : kImageFormats)
        if (info.fromCanvas) filters << QLatin1String(info.dialogFilter);
    return filters;
}

const ImageFormatInfo& formatOfFilter(const QString& nameFilter) {
    for (const ImageFormatInfo& info : kImageFormats)
        if (info.fromCanvas && nameFilter == QLatin1String(info.dialogFilter)) return info;
    return kImageFormats[0];
}

// By the extension when it names a format made from the canvas, else by the dialog's name filter.
ImageFormat formatFor(const QString& path, const QString& nameFilter) {
    const std::optional<ImageFormat> byName = FormatForPath(QFile::encodeName(path).toStdString());
    if (byName && FormatInfo(*byName).fromCanvas) return *byName;
    return formatOfFilter(nameFilter).format;
}

} // namespace

QImage canvasImage(const Bitmap& canvas) {
    const QImage view(canvas.Bits(), canvas.Width(), canvas.Height(), canvas.BytesPerLine(),
                      QImage::Format_BGR888);
    return view.convertToFormat(QImage::Format_RGB32); // a copy of its own
}

void savePictureAs(QWidget* parent, const Bitmap& canvas) {
    QFileDialog dialog(parent, QFileDialog::tr("Save Picture As"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(nameFilters());
    // A name typed without an extension takes the chosen filter's.
    dialog.setDefaultSuffix(QLatin1String(kImageFormats[0].name));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(QLatin1String(formatOfFilter(filter).name));
    });
    dialog.selectFile(QStringLiteral("torus.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    const QString path = dialog.selectedFiles().constFirst();
    WriteImage(canvas, QFile::encodeName(path).toStdString(), formatFor(path, dialog.selectedNameFilter()));
}

void copyPicture(const Bitmap& canvas) {
    QGuiApplication::clipboard()->setImage(canvasImage(canvas));
}
