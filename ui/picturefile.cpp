#include "picturefile.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

namespace {

struct FileKind {
    const char* filter;
    const char* suffix;
    ImageFormat format;
};

constexpr FileKind kFileKinds[] = {
    {"PNG image (*.png)", "png", ImageFormat::Png},
    {"BMP image (*.bmp)", "bmp", ImageFormat::Bmp},
    {"PPM image (*.ppm)", "ppm", ImageFormat::Ppm},
};

const FileKind& kindOf(const QString& nameFilter) {
    for (const FileKind& kind : kFileKinds)
        if (nameFilter == QLatin1String(kind.filter)) return kind;
    return kFileKinds[0];
}

// By the extension when the writer knows it, else by the dialog's name filter.
ImageFormat formatFor(const QString& path, const QString& nameFilter) {
    return FormatForPath(QFile::encodeName(path).toStdString()).value_or(kindOf(nameFilter).format);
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
    QStringList filters;
    for (const FileKind& kind : kFileKinds)
        filters << QLatin1String(kind.filter);
    dialog.setNameFilters(filters);
    // A name typed without an extension takes the chosen filter's.
    dialog.setDefaultSuffix(QLatin1String(kFileKinds[0].suffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(QLatin1String(kindOf(filter).suffix));
    });
    dialog.selectFile(QStringLiteral("torus.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    const QString path = dialog.selectedFiles().constFirst();
    WriteImage(canvas, QFile::encodeName(path).toStdString(), formatFor(path, dialog.selectedNameFilter()));
}

void copyPicture(const Bitmap& canvas) {
    QGuiApplication::clipboard()->setImage(canvasImage(canvas));
}
