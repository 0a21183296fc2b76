/*
 * Applies command-line options to the texts of the drawing's parameters and words the errors and
 * help that go with them. AddValueOptions gives each option a code, and ApplyValueOption takes the
 * matching index: a plain field just stores its text, while the fit, a view or an axonometry reads
 * the texts stored so far and rewrites some of them, so the order of the options matters.
 * ConvertValues turns the finished texts into numbers. Number errors leave as ValueError and
 * unusable options as UsageError, so that a caller can tell the two apart.
 */
#include "valueoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"
#include "views.h"

#include "version.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Reads the groups' fields in reading order as the renderer reads values, so that a bad one
// is reported by its option before anything is fitted. The values of the other fields are 0.
ParameterValues CheckedValues(const ParameterTexts& texts, std::initializer_list<FieldGroup> groups) {
    ParameterValues values{};
    for (int i = 0; i < kParameterCount; ++i) {
        // Fields outside the groups are not even parsed, so a bad --psi2 does not stop a fit; it
        // is reported when ConvertValues reads all the fields.
        if (std::ranges::find(groups, kParameterFields[i].group) == groups.end()) continue;
        try {
            values[i] = ConvertField(texts[i], i, FieldNames::RendererOptions);
        } catch (const NumberFormatError& e) {
            throw ValueError(e.what());
        }
    }
    return values;
}

// Rewrites texts for the window that shows the whole torus. The typed window must be readable too,
// since its values go into the fit. Callers pass a copy, so that a failure leaves their own texts
// alone.
void Fit(ParameterTexts& texts) {
    const ParameterValues values = CheckedValues(texts, {FieldGroup::Projection, FieldGroup::Window});
    if (!FitTexts(texts, ProjectionOf(values), WindowOf(values), kCanvasWidth, kCanvasHeight))
        throw ValueError(
            "--fit: the torus has no extent that the window fields can hold with this projection");
}

// The typed axonometry: ALPHA,BETA then SX,SY,SZ or "orthographic"; each number as a field
// reads it.
Axonometry AxonometryOf(const char* value) {
    const std::string typed = value;
    const std::string refusal = "--axonometry: " + QuotedText(typed) +
                                " is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 "
                                "to 90 degrees, scales above 0 up to 100)";
    // Starts with one empty part, so that back() is valid from the first character. Each comma
    // opens another: "30,30" gives two parts, "30,,1" three with an empty one in the middle, and
    // an empty value a single part, which is refused below.
    std::vector<std::string> parts{{}};
    for (const char c : typed) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // Three parts are accepted only with this exact word in the last place; "30,30,1" is refused.
    const bool orthographic = parts.size() == 3 && parts[2] == "orthographic";
    if (parts.size() != 2 && parts.size() != 5 && !orthographic) throw UsageError(refusal);
    // Reads one part within its limits, or refuses the whole value. The comparisons are negated so
    // that a NaN, for which each comparison is false, is refused as well. lowIncluded lets an
    // angle be 0 but not a scale.
    const auto number = [&](const std::string& text, double low, double high, bool lowIncluded) {
        std::optional<Extended> read;
        try {
            read = ParseDecimal(text);
        } catch (const MathError&) { // beyond the extended range
        }
        if (!read || !(lowIncluded ? *read >= low : *read > low) || !(*read <= high))
            throw UsageError(refusal);
        return static_cast<double>(*read);
    };
    // With only two parts the scales keep the defaults of Axonometry.
    Axonometry axonometry{number(parts[0], 0, 90, true), number(parts[1], 0, 90, true)};
    if (orthographic) {
        const std::optional<std::array<double, 3>> scales =
            OrthographicScales(axonometry.alpha, axonometry.beta);
        // Each angle can be in range while the pair is not: 45,45 passes number() but adds up to
        // 90, so it is refused here with a message of its own.
        if (!scales)
            throw UsageError("--axonometry: no orthographic projection draws the axes at " + parts[0] +
                             " and " + parts[1] + " degrees (both from 0 to 90, adding up to less than 90)");
        axonometry.sx = (*scales)[0];
        axonometry.sy = (*scales)[1];
        axonometry.sz = (*scales)[2];
    } else if (parts.size() == 5) {
        axonometry.sx = number(parts[2], 0, 100, false);
        axonometry.sy = number(parts[3], 0, 100, false);
        axonometry.sz = number(parts[4], 0, 100, false);
    }
    return axonometry;
}

} // namespace

// Field i gets the code firstCode + i, and the others follow at their own index constants. The
// flag pointer is null, so getopt_long returns the code itself, and subtracting firstCode gives
// the index for ApplyValueOption.
void AddValueOptions(std::vector<option>& table, int firstCode) {
    for (int i = 0; i < kParameterCount; ++i)
        table.push_back({kParameterFields[i].key, required_argument, nullptr, firstCode + i});
    table.push_back({"view", required_argument, nullptr, firstCode + kViewOptionIndex});
    table.push_back({"fit", no_argument, nullptr, firstCode + kFitOptionIndex});
    table.push_back({"axonometry", required_argument, nullptr, firstCode + kAxonometryOptionIndex});
    table.push_back({"convention", required_argument, nullptr, firstCode + kConventionOptionIndex});
}

// For a single option on its own: the state is dropped on return, so a convention set through this
// overload does not reach a later view.
void ApplyValueOption(ParameterTexts& texts, int index, const char* value) {
    ValueOptionState state;
    ApplyValueOption(texts, index, value, state);
}

void ApplyValueOption(ParameterTexts& texts, int index, const char* value, ValueOptionState& state) {
    if (index < kParameterCount) {
        // Stored unchecked; a text that is not a number is found only when a fit, a view or
        // ConvertValues reads it.
        texts[index] = value;
        return;
    }
    // Takes no value, so value may be null here; the other branches need one.
    if (index == kFitOptionIndex) {
        ParameterTexts fitted = texts; // unchanged when the fit fails
        Fit(fitted);
        texts = std::move(fitted);
        return;
    }
    if (index == kConventionOptionIndex) {
        const std::optional<Convention> convention = FindConvention(value);
        if (!convention)
            throw UsageError("unknown convention " + QuotedText(value) + " (" +
                             ConventionKey(Convention::FirstAngle) + ", " +
                             ConventionKey(Convention::ThirdAngle) + ")");
        state.convention = *convention;
        return;
    }
    if (index == kAxonometryOptionIndex) {
        const Axonometry axonometry = AxonometryOf(value);
        ParameterTexts turned = texts; // unchanged when the fit fails
        // Must come before Fit, which reads the projection back from these texts.
        AxonometryTexts(turned, axonometry);
        Fit(turned);
        texts = std::move(turned);
        return;
    }
    const StandardView* view = FindStandardView(value);
    if (!view) throw UsageError("unknown view " + QuotedText(value) + " (" + ViewNames() + ")");
    // The view's projection replaces the typed one; the window is read for its orientation.
    // Every standard view fits.
    const ParameterValues values = CheckedValues(texts, {FieldGroup::Window});
    // Needs no copy as the fit does: CheckedValues has already thrown for a bad window text before
    // anything is written.
    ApplyView(texts, *view, WindowOf(values), kCanvasWidth, kCanvasHeight, state.convention);
}

ParameterValues ConvertValues(const ParameterTexts& texts) {
    try {
        return ConvertParameters(texts, FieldNames::RendererOptions);
    } catch (const NumberFormatError& e) {
        throw ValueError(e.what()); // names the option and quotes the text
    }
}

// Chooses the format by the extension alone. The hint is added inside the parentheses of both
// messages, right after the list of extensions, so it must bring its own separator.
ImageFormat FormatOfName(const std::string& output, std::string_view hint) {
    const std::string_view extension = FileExtension(output);
    if (extension.empty())
        throw UsageError(QuotedText(output) + " has no extension (" + FormatNames(".") + std::string(hint) +
                         ")");
    const std::optional<ImageFormat> format = FormatNamed(extension);
    if (!format)
        throw UsageError(QuotedText(output) + ": unknown extension ." + ShortenedText(extension) + " (" +
                         FormatNames(".") + std::string(hint) + ")");
    return *format;
}

std::string ViewNames() {
    std::string names;
    for (const StandardView& view : kStandardViews) {
        if (!names.empty()) names += ", ";
        names += view.key;
    }
    return names;
}

// --help shares the code 'h' with a short -h, so one case can answer both.
void AddAnswerOptions(std::vector<option>& table, int versionCode) {
    table.push_back({"help", no_argument, nullptr, 'h'});
    table.push_back({"version", no_argument, nullptr, versionCode});
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + ' ' + kVersion + '\n';
}

// Finds a long option as getopt_long does: an exact name wins at once, otherwise an abbreviation
// must fit one entry only. "--conv=x" is cut to "conv" and finds convention, while "--fi" fits
// fi1, fi2 and fit and gives null. Entries without a name, such as the closing one, are skipped.
// The pointer is into table, so it is good only while the table is unchanged.
const option* LongOptionNamed(const std::vector<option>& table, std::string_view typed) {
    if (!typed.starts_with("--")) return nullptr;
    typed = typed.substr(2, typed.find('=') - 2);
    const option* found = nullptr;
    int matches = 0;
    for (const option& o : table) {
        if (!o.name || !std::string_view(o.name).starts_with(typed)) continue;
        if (typed == o.name) return &o;
        found = &o;
        ++matches;
    }
    return matches == 1 ? found : nullptr;
}

// Always throws. code is what getopt_long returned, ':' for a missing value, and argument must not
// be null. Example: if "-q" is unknown but argument is still an earlier "--fit", the code of fit
// differs from 'q', so the message names -q.
void ThrowOptionError(int code, const char* argument, int optopt, const std::vector<option>& table) {
    // getopt_long leaves optind on a cluster of short options until its end, so the argument
    // before it may be an earlier long option: a long one is at fault only if its code is the
    // one reported.
    std::string typed = std::string("-") + static_cast<char>(optopt);
    if (const std::string_view text = argument; text.starts_with("--")) {
        const std::string name(text.substr(0, text.find('=')));
        const option* named = LongOptionNamed(table, name);
        // An optopt of 0 means an unknown or ambiguous long option, and one of 256 or more cannot
        // be a short option's character; in both cases the long name is the one to report.
        if (optopt == 0 || optopt >= 256 || (named && named->val == optopt)) typed = name;
    }
    if (code == ':') throw UsageError("option " + typed + " needs a value");
    // A known long option given a value (--help=x, --stats=yes); an unknown one has no code.
    if (optopt != 0 && typed.starts_with("--")) throw UsageError("option " + typed + " takes no value");
    // typed has at least two characters, so substr cannot throw. For a short option the prefix is
    // empty and matches every named entry, which is why the count is used only after the test for
    // "--".
    const std::string_view prefix = std::string_view(typed).substr(2);
    const auto matches = std::count_if(table.begin(), table.end(), [prefix](const option& o) {
        return o.name && std::string_view(o.name).starts_with(prefix);
    });
    if (typed.starts_with("--") && matches > 1) throw UsageError("ambiguous option " + typed);
    throw UsageError("unknown option " + QuotedText(typed));
}

// The list of views is built from the table at each call, so a view added there appears here by
// itself; the option descriptions are fixed text and must be kept in step by hand.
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
These apply in the order given: "--view isometric --x1=-6" moves the fitted
window's left edge, "--i1 -1 --fit" fits the changed projection. The views
(any letter case):
  )" + ViewNames() +
           "\n";
}

std::string InitialTextsHelp() {
    std::string text = " ";
    for (int i = 0; i < kParameterCount; ++i) {
        // The space before each option adds to the one that begins the line, which indents every
        // line by two; lines break where a group of fields ends.
        text += std::string(" --") + kParameterFields[i].key + " " + kParameterFields[i].initialText;
        if (EndsGroup(i)) text += "\n ";
    }
    return text + "\n";
}
