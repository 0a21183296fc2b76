#pragma once

// Points and segments on the canvas in its own coordinates, in pixels, before rounding.

#include "extended.h"

struct Screen {
    Extended x, y;
};

// The fractions [from, to] of the segment ab inside the box from low to high; false if no
// part of it is.
bool ClipToBox(Screen a, Screen b, Screen low, Screen high, Extended& from, Extended& to);

// The same for the box of a width x height canvas grown by margin pixels on every side.
bool ClipNearCanvas(Screen a, Screen b, int width, int height, Extended margin, Extended& from, Extended& to);
