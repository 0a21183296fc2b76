#pragma once

// Keeping the picture: the whole canvas to a file, through the same image writer
// as torusplot-render, or to the clipboard.

#include "bitmap.h"
#include "imagefile.h"

#include <QImage>
#include <QString>

class QWidget;

// A copy of every canvas pixel, the last row and column included.
QImage canvasImage(const Bitmap& canvas);

// Asks for a file in Qt's own dialog and writes the canvas as it is when the dialog is
// accepted. A failure throws the writer's ImageWriteError and leaves no file behind.
void savePictureAs(QWidget* parent, const Bitmap& canvas);

// Puts the canvas on the clipboard as an image.
void copyPicture(const Bitmap& canvas);
