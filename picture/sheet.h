#pragma once

// A drawing sheet: the torus in three related orthographic views (front, from above, from
// the side) at one scale, laid out by first- or third-angle projection (ISO 128-30), with
// the view of the fields as the axonometric view beside them and the convention's symbol.
// Every view has its outline and its hidden lines dashed.

#include "imagefile.h"

#include "parameters.h"
#include "views.h" // Convention: the layout of the views

#include <optional>
#include <string>
#include <string_view>

// The sheet is two by two cells of this many pixels.
inline constexpr int kSheetCell = 500;

// The whole file of the sheet in the format (PNG, BMP, PPM from the pixels; SVG from the
// segments; a one-frame GIF). values: the current view (its projection for the axonometric
// view, its fi and psi bounds for all four). error: the first arithmetic error of a view,
// whose drawing stops there as Start's would; the sheet is still made.
std::string SheetBytes(const ParameterValues& values, Convention convention, ImageFormat format,
                       std::optional<std::string>* error = nullptr);
