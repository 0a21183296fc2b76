#pragma once

// The drawing as a PDF page for print: the canvas at a true scale of 0.25 mm a pixel, so
// that the wire frame's and hidden lines' 1-pixel width is ISO 128's narrow line of
// 0.25 mm and the outline's 2 pixels its wide line of 0.5 mm; dashes in the same widths.
// Under the canvas, a strip says the drawing's size in millimetres.
//
// Every number in the file is written from integers (pixels and the rational scale),
// never through floating point, and nothing comes from the clock or a random source:
// the same drawing gives the same bytes on every machine.

#include "svgdrawing.h"

#include <cstdint>
#include <string>

// The scale: millimetres per canvas pixel, as a ratio of integers.
inline constexpr int kPdfMillimetresPerPixelNumerator = 1;
inline constexpr int kPdfMillimetresPerPixelDenominator = 4;
// The strip under the canvas for the size note, in canvas pixels (6 mm).
inline constexpr int kPdfNoteStripPixels = 24;

// The whole file: one page of the paths in the order drawn, grouped and dashed as the SVG
// document groups and dashes them.
std::string PdfDocument(const SvgDrawing& drawing);

// num / den rounded to digits decimals (halves away from zero), without trailing zeros:
// "0.7843", "425.19685", "150". den > 0.
std::string DecimalText(std::int64_t num, std::int64_t den, int digits);
