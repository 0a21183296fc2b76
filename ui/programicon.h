#pragma once

// The program's icon: the torus in a fitted isometric view on a transparent
// background, drawn by the engine itself when the program starts.

#include <QIcon>
#include <QImage>

// The torus drawn on a side x side canvas, the canvas's white made transparent.
QImage programIconImage(int side);
// The icon every window of the program carries.
QIcon programIcon();
