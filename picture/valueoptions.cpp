/*
 * Turns texts from the command line into parameter values and an image format, and builds the
 * version and help texts. A text that cannot be used leaves as an exception whose message is ready
 * to show: ValueError for a field's number, UsageError for an output name. The functions share no
 * state and can be called in any order. Of the two help texts, one is mostly fixed wording with
 * the view names appended, while the other is built from the parameter table and follows changes
 * to it.
 */
#include "valueoptions.h"

#include "messages.h"
#include "numbertext.h"
#include "views.h"

#include "version.h"

// Only NumberFormatError is translated, so that callers can catch ValueError for a bad number;
// another exception type would pass through unchanged.
ParameterValues ConvertValues(const ParameterTexts& texts) {
    try {
        return ConvertParameters(texts, FieldNames::RendererOptions);
    } catch (const NumberFormatError& e) {
        throw ValueError(e.what()); // names the option and quotes the text
    }
}

ImageFormat FormatOfName(const std::string& output, std::string_view hint) {
    const std::string_view extension = FileExtension(output);
    // Tested before the lookup so that a name without an extension gets its own message instead of
    // one quoting an empty extension.
    if (extension.empty())
        throw UsageError(QuotedText(output) + " has no extension (" + FormatNames(".") + std::string(hint) +
                         ")");
    const std::optional<ImageFormat> format = FormatNamed(extension);
    // The hint lands inside the parentheses, straight after the list of extensions, so it has to
    // bring its own separator, as "; or use --format" does.
    if (!format)
        throw UsageError(QuotedText(output) + ": unknown extension ." + ShortenedText(extension) + " (" +
                         FormatNames(".") + std::string(hint) + ")");
    return *format;
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + ' ' + kVersion + '\n';
}

// The raw string is printed just as it is laid out here, so its spaces and line breaks are part of
// the output. Its ranges and defaults are typed by hand and must be changed along with the options
// they describe. The literal ends in two spaces, which indent the view names.
std::string ValueOptionsHelp() {
    return R"(  --i1 TEXT --i2 TEXT --j1 TEXT --j2 TEXT --k1 TEXT --k2 TEXT   the images of the unit vectors
  --x1 TEXT --x2 TEXT --y1 TEXT --y2 TEXT                       the drawing window
  --fi1 TEXT --fi2 TEXT --psi1 TEXT --psi2 TEXT                 the parameter bounds
  --view NAME         a standard view: its six projection texts, then --fit
  --fit               a window that shows the whole torus with equal scales
  --axonometry ALPHA,BETA[,SX,SY,SZ]
                      the x axis drawn ALPHA degrees below the horizontal to the
                      left, y BETA degrees below it to the right, z up, at scales
                      SX, SY, SZ (default 1: the axonometric drawing), then --fit;
                      ALPHA,BETA,orthographic takes the projection's true
                      reduction (0.816 for 30,30, the isometric projection)
  --convention first-angle|third-angle
                      how Front, Top and Side lie on one sheet (ISO 128-30):
                      Top is the view from above, y to the right as in Front;
                      Side is the view from the left in first angle (the
                      default), from the right in third angle; for the --view
                      options after it
  --outline           draw the torus's outline: black, twice as wide
  --hidden STYLE      the parts the torus hides: show (as the wire frame,
                      the default), dashed, or hide
  --clip              draw the part on the canvas of a line with an end off it
                      (without it such a line is left out)
  --curves N,M        N curves of constant fi and M of constant psi, each
                      dividing the other's bounds into that many steps (0
                      leaves the family out; 0 to 1000, default 100,100)
  --point FI,PSI      mark the torus point at the angles FI and PSI (radians)
                      with a cross and the label P, drawn as the torus shows it:
                      solid where seen, broken or left out where hidden as
                      --hidden draws hidden lines
  --centre-lines      draw the centre lines, narrow and long-dashed dotted: the
                      axis (a centre cross where it is seen end-on) and the
                      centre circle, a little beyond the outline
These apply in the order given: "--view isometric --x1=-6" moves the fitted
window's left edge, "--i1 -1 --fit" fits the changed projection. A word value
(a view, a convention, a style) is read in any letter case. The views:
  )" + ViewNames() +
           "\n";
}

// The text starts with one space and each field adds another before its dashes, which gives the
// first line its indent of two.
std::string InitialTextsHelp() {
    std::string text = " ";
    for (int i = 0; i < kParameterCount; ++i) {
        text += std::string(" --") + kParameterFields[i].key + " " + kParameterFields[i].initialText;
        // The space after the newline joins the next field's own leading space, so a new group's
        // line is indented by two like the first.
        if (EndsGroup(i)) text += "\n ";
    }
    return text + "\n";
}
