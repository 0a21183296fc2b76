#pragma once

// A drawing sheet: the torus in three related orthographic views (front, from above, from
// the side) at one scale, laid out by first- or third-angle projection (ISO 128-30), with
// the view of the fields as the axonometric view beside them and the convention's symbol.
// The side view is the program's Side under the convention, placed where the convention
// places it (PlaceBesideFront, views.h): first angle's from the left, third angle's from the
// right, both right of the front. Every view has its outline and its centre lines; its hidden
// lines dashed, or left out. A marked point is marked in every view, labelled P'' in the front, P' in the
// view from above and P''' in the side view, with the folding lines between the front and its neighbours and
// the recall lines across them.
//
// As a PDF or SVG the sheet is paper: ISO 216 A4 or A3, landscape, with a border (ISO 5457:
// a 20 mm filing margin on the left, 10 mm elsewhere), a title block at the bottom right
// (ISO 7200) and every view named, at one scale of ISO 5455 chosen to fit, one model unit
// being 10 mm at 1:1. As pixels it is two by two cells.

#include "imagefile.h"

#include "bitmap.h"
#include "drawstyle.h"
#include "parameters.h"
#include "views.h" // Convention: the layout of the views

#include <optional>
#include <string>
#include <string_view>

// The Save Sheet As dialog's words, as both faces show them, and the file's name before its
// extension.
inline constexpr const char* kSheetConventionLabel = "Views laid out by";
inline constexpr const char* kSheetConventionChoices[2] = {"First-angle projection",
                                                           "Third-angle projection"};
inline constexpr const char* kSheetFileStem = "torus-sheet";
// The paper's field, and the texts' fields in their order: title, drawn by, date.
inline constexpr const char* kSheetPaperLabel = "Paper";
inline constexpr const char* kSheetTextLabels[3] = {"Title", "Drawn by", "Date"};
// Print…'s choices, the view first: then a sheet by the first- or the third-angle convention.
inline constexpr const char* kPrintChoices[3] = {"The view", "First-angle sheet", "Third-angle sheet"};

// The sheet is two by two cells of this many pixels.
inline constexpr int kSheetCell = 500;

enum class Paper { A4, A3 };
// The paper's name as typed ("a4") and its size in millimetres, landscape.
struct PaperSize {
    const char* key;
    const char* name;
    int width, height;
};
const PaperSize& PaperSizeOf(Paper paper);
std::optional<Paper> FindPaper(std::string_view key);

// What the sheet says beside the views, and how it draws them.
struct SheetSettings {
    Paper paper = Paper::A4;
    std::string title = "Torus";
    std::string drawnBy, date; // empty fields stay empty: never the clock
    bool hideHidden = false;   // hidden lines left out, not dashed
    // A marked point: in every view, with the folding and recall lines between the views.
    std::optional<TorusAngles> point;
};

// A scale as ISO 5455 writes it, num : den.
struct DrawingScale {
    int num, den;
    friend bool operator==(const DrawingScale&, const DrawingScale&) = default;
};
// The largest standard scale at which the three orthographic views fit the paper with its
// border and title block.
DrawingScale SheetScale(Paper paper);

// The sheet on paper as a page of items, for printing; SheetBytes writes it as PDF.
class PdfPage;
PdfPage SheetPage(const ParameterValues& values, Convention convention, std::optional<std::string>* error,
                  const SheetSettings& settings);

// The same paper as SVG: its width and height in millimetres, its units tenths of one.
std::string SheetSvg(const ParameterValues& values, Convention convention, std::optional<std::string>* error,
                     const SheetSettings& settings);

// The sheet as two by two cells: its pixels, and the sheet's SVG document (on paper) when
// svg is asked for (empty otherwise). error as SheetBytes's. The page encodes the pixels itself.
struct CellSheet {
    Bitmap pixels;
    std::string svg;
};
CellSheet DrawCellSheet(const ParameterValues& values, Convention convention, bool svg,
                        std::optional<std::string>* error = nullptr, const SheetSettings& settings = {});

// The whole file of the sheet in the format (PNG, BMP, PPM from the pixels; a one-frame GIF;
// the paper for PDF and SVG). values: the current view (its projection for the axonometric
// view, its fi and psi bounds for all four). error: the first arithmetic error of a view,
// named by its view ("side view: ..."), whose drawing stops there as Start's would; the sheet
// is still made.
// Through the encoders: the picture library's alone (picturefiles.cpp), not the page's.
std::string SheetBytes(const ParameterValues& values, Convention convention, ImageFormat format,
                       std::optional<std::string>* error = nullptr, const SheetSettings& settings = {});
