#include "viewoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"
#include "rendercommand.h"
#include "views.h"
#include "wordcase.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace {

// Reads the groups' fields in reading order as the renderer reads values, so that a bad one
// is reported by its option before anything is fitted. The values of the other fields are 0.
ParameterValues CheckedValues(const ParameterTexts& texts, std::initializer_list<FieldGroup> groups) {
    ParameterValues values{};
    for (int i = 0; i < kParameterCount; ++i) {
        if (std::find(groups.begin(), groups.end(), kParameterFields[i].group) == groups.end()) continue;
        try {
            values[i] = ConvertField(texts[i], i, FieldNames::RendererOptions);
        } catch (const NumberFormatError& e) {
            throw ValueError(e.what());
        }
    }
    return values;
}

// option names the step that fits, in the refusal: --fit, or --axonometry that fits its view.
void Fit(ParameterTexts& texts, const char* option = "--fit") {
    const ParameterValues values = CheckedValues(texts, {FieldGroup::Projection, FieldGroup::Window});
    if (!FitTexts(texts, ProjectionOf(values), WindowOf(values), kCanvasWidth, kCanvasHeight))
        throw ValueError(std::string(option) +
                         ": the torus has no extent that the window fields can hold with this projection");
}

// The typed axonometry: ALPHA,BETA then SX,SY,SZ or "orthographic"; each number as a field
// reads it.
Axonometry AxonometryOf(const char* value) {
    const std::string typed = value;
    const std::string refusal = "--axonometry: " + QuotedText(typed) +
                                " is not ALPHA,BETA[,SX,SY,SZ] or ALPHA,BETA,orthographic (angles from 0 "
                                "to 90 degrees, scales above 0 up to 100)";
    std::vector<std::string> parts{{}};
    for (const char c : typed) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    const bool orthographic = parts.size() == 3 && SameWord(parts[2], "orthographic");
    if (parts.size() != 2 && parts.size() != 5 && !orthographic) throw UsageError(refusal);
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
    Axonometry axonometry{number(parts[0], 0, 90, true), number(parts[1], 0, 90, true)};
    if (orthographic) {
        const std::optional<std::array<double, 3>> scales =
            OrthographicScales(axonometry.alpha, axonometry.beta);
        if (!scales)
            throw UsageError("--axonometry: no orthographic projection draws the axes at " + parts[0] +
                             " and " + parts[1] + " degrees (both above 0, adding up to less than 90)");
        axonometry.sx = (*scales)[0];
        axonometry.sy = (*scales)[1];
        axonometry.sz = (*scales)[2];
    } else if (parts.size() == 5) {
        axonometry.sx = number(parts[2], 0, 100, false);
        axonometry.sy = number(parts[3], 0, 100, false);
        axonometry.sz = number(parts[4], 0, 100, false);
    }
    // Both horizontal axes drawn straight down, on the z axis's line: the torus would be a line.
    if (axonometry.alpha == 90 && axonometry.beta == 90)
        throw UsageError("--axonometry: at " + parts[0] + " and " + parts[1] +
                         " degrees the three axes are drawn on one line, which shows no picture");
    return axonometry;
}

// The typed curve counts: N,M, each a whole number from 0 to DrawStyle::kMostCurves.
std::pair<int, int> CurveCountsOf(const char* value) {
    const std::string typed = value;
    const std::string refusal = "--curves: " + QuotedText(typed) +
                                " is not N,M (the counts of curves of constant fi and of constant psi, "
                                "each from 0 to " +
                                std::to_string(DrawStyle::kMostCurves) + ")";
    const std::size_t comma = typed.find(',');
    if (comma == std::string::npos) throw UsageError(refusal);
    const auto count = [&](std::string_view digits) {
        if (digits.empty() || digits.size() > 4) throw UsageError(refusal);
        int n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') throw UsageError(refusal);
            n = n * 10 + (c - '0');
        }
        if (n > DrawStyle::kMostCurves) throw UsageError(refusal);
        return n;
    };
    const std::string_view whole = typed;
    return {count(whole.substr(0, comma)), count(whole.substr(comma + 1))};
}

// The typed point: FI,PSI, two numbers as a field reads them, any size a field can hold.
TorusAngles PointOf(const char* value) {
    const std::string typed = value;
    const std::size_t comma = typed.find(',');
    const auto number = [&](const std::string& text) {
        try {
            return ConvertEntry(text, "--point");
        } catch (const NumberFormatError&) {
        } catch (const MathError&) {
        }
        throw UsageError("--point: " + QuotedText(typed) + " is not FI,PSI (two numbers, in radians)");
    };
    if (comma == std::string::npos) number(""); // refused
    return {number(typed.substr(0, comma)), number(typed.substr(comma + 1))};
}

// What a name typed after "--" names in a table, by the rule of OptionStep.
struct Naming {
    const LongOption* option = nullptr;
    bool ambiguous = false;
};

Naming Named(const OptionTable& table, std::string_view name) {
    const LongOption* oldest = nullptr;
    int ofOldestStep = 0;
    for (const LongOption& o : table) {
        if (name == o.name) return {&o};
        if (!std::string_view(o.name).starts_with(name)) continue;
        if (!oldest || o.since < oldest->since) {
            oldest = &o;
            ofOldestStep = 1;
        } else if (o.since == oldest->since) {
            ++ofOldestStep;
        }
    }
    if (ofOldestStep > 1) return {nullptr, true};
    return {oldest};
}

[[noreturn]] void ThrowNeedsValue(std::string_view typed) {
    throw UsageError("option " + std::string(typed) + " needs a value");
}
[[noreturn]] void ThrowTakesNoValue(std::string_view typed) {
    throw UsageError("option " + std::string(typed) + " takes no value");
}
// A long option that names none: ambiguous, or unknown.
[[noreturn]] void ThrowNotNamed(const OptionTable& table, std::string_view typed) {
    if (typed.starts_with("--") && Named(table, typed.substr(2)).ambiguous)
        throw UsageError("ambiguous option " + std::string(typed));
    throw UsageError("unknown option " + QuotedText(typed));
}

} // namespace

void AddViewOptions(OptionTable& table, int firstCode) {
    for (int i = 0; i < kParameterCount; ++i)
        table.push_back({kParameterFields[i].key, required_argument, firstCode + i, OptionStep::First});
    table.insert(
        table.end(),
        {
            {"view", required_argument, firstCode + kViewOptionIndex, OptionStep::ViewAndTurntable},
            {"fit", no_argument, firstCode + kFitOptionIndex, OptionStep::ViewAndTurntable},
            {"axonometry", required_argument, firstCode + kAxonometryOptionIndex, OptionStep::Axonometry},
            {"convention", required_argument, firstCode + kConventionOptionIndex, OptionStep::Axonometry},
            {"outline", no_argument, firstCode + kOutlineOptionIndex, OptionStep::Style},
            {"hidden", required_argument, firstCode + kHiddenOptionIndex, OptionStep::Style},
            {"clip", no_argument, firstCode + kClipOptionIndex, OptionStep::Style},
            {"curves", required_argument, firstCode + kCurvesOptionIndex, OptionStep::Drawing},
            {"point", required_argument, firstCode + kPointOptionIndex, OptionStep::Point},
            {"centre-lines", no_argument, firstCode + kCentreLinesOptionIndex, OptionStep::CentreLines},
        });
}

void ApplyViewOption(ViewOptions& options, int index, const char* value) {
    if (index < kParameterCount) {
        options.texts[index] = value;
        options.viewGiven = true;
        return;
    }
    switch (index) {
    case kFitOptionIndex: {
        ParameterTexts fitted = options.texts; // unchanged when the fit fails
        Fit(fitted);
        options.texts = std::move(fitted);
        break;
    }
    case kConventionOptionIndex: {
        const std::optional<Convention> convention = FindConvention(value);
        if (!convention)
            throw UsageError("unknown convention " + QuotedText(value) + " (" +
                             ConventionKey(Convention::FirstAngle) + ", " +
                             ConventionKey(Convention::ThirdAngle) + ")");
        options.convention = *convention;
        options.conventionGiven = true;
        return; // the convention alone draws nothing
    }
    case kAxonometryOptionIndex: {
        const Axonometry axonometry = AxonometryOf(value);
        ParameterTexts turned = options.texts; // unchanged when the fit fails
        AxonometryTexts(turned, axonometry);
        Fit(turned, "--axonometry");
        options.texts = std::move(turned);
        break;
    }
    case kOutlineOptionIndex:
        options.style.outline = true;
        break;
    case kHiddenOptionIndex: {
        const std::optional<HiddenLines> hidden = HiddenLinesNamed(value);
        if (!hidden) throw UsageError("--hidden: " + QuotedText(value) + " is not show, dashed or hide");
        options.style.hidden = *hidden;
        break;
    }
    case kClipOptionIndex:
        options.style.clip = true;
        break;
    case kCurvesOptionIndex: {
        const auto [fiCurves, psiCurves] = CurveCountsOf(value);
        options.style.fiCurves = fiCurves;
        options.style.psiCurves = psiCurves;
        break;
    }
    case kPointOptionIndex:
        options.style.point = PointOf(value);
        break;
    case kCentreLinesOptionIndex:
        options.style.centreLines = true;
        break;
    default: {
        const StandardView* view = FindStandardView(value);
        if (!view) throw UsageError("unknown view " + QuotedText(value) + " (" + ViewNames() + ")");
        // The view's projection replaces the typed one; the window is read for its orientation.
        // Every standard view fits.
        const ParameterValues values = CheckedValues(options.texts, {FieldGroup::Window});
        ApplyView(options.texts, *view, WindowOf(values), kCanvasWidth, kCanvasHeight, options.convention);
    }
    }
    options.viewGiven = true;
}

void ApplyOptionWords(ViewOptions& options, const std::vector<std::string>& words) {
    OptionTable table;
    AddViewOptions(table, 0);
    ViewOptions read = options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "--") { // what follows is no option, as on the command line
            if (i + 1 < words.size()) throw UsageError("unexpected argument " + QuotedText(words[i + 1]));
            break;
        }
        if (!word.starts_with("--")) {
            if (word.size() > 1 && word[0] == '-')
                throw UsageError("unknown option " + QuotedText(word.substr(0, 2)));
            throw UsageError("unexpected argument " + QuotedText(word));
        }
        const std::size_t equals = word.find('=');
        const std::string_view typed = word.substr(0, equals);
        const LongOption* named = LongOptionNamed(table, typed);
        if (!named) ThrowNotNamed(table, typed);
        std::string value;
        if (named->hasArg == no_argument) {
            if (equals != std::string_view::npos) ThrowTakesNoValue(typed);
        } else if (equals != std::string_view::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            ThrowNeedsValue(typed);
        }
        ApplyViewOption(read, named->code, named->hasArg == no_argument ? nullptr : value.c_str());
    }
    options = std::move(read);
}

void AddAnswerOptions(OptionTable& table, int versionCode, OptionStep since) {
    table.push_back({"help", no_argument, 'h', since});
    table.push_back({"version", no_argument, versionCode, since});
}

GetoptTable::GetoptTable(const OptionTable& table) {
    // The abbreviations the rule resolves and getopt_long would not: a prefix of several
    // names that names one option. A prefix of a name begins another name exactly when it is
    // no longer than the longest start the name shares with another, so only those are
    // asked of the rule (counting the names each prefix begins cost most of a --version
    // run: 354 K of 442 K instructions, callgrind).
    std::vector<std::string_view> names;
    for (const LongOption& o : table)
        names.emplace_back(o.name);
    std::vector<const LongOption*> named;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        std::size_t shared = 0;
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (j == i) continue;
            const std::string_view other = names[j];
            const std::size_t most = std::min(name.size(), other.size());
            std::size_t length = 0;
            while (length < most && name[length] == other[length])
                ++length;
            shared = std::max(shared, length);
        }
        for (std::size_t length = 1; length < name.size() && length <= shared; ++length) {
            const std::string_view prefix = name.substr(0, length);
            if (Named(table, prefix).option != &table[i]) continue;
            abbreviations_.emplace_back(prefix);
            named.push_back(&table[i]);
        }
    }
    for (const LongOption& o : table)
        entries_.push_back({o.name, o.hasArg, nullptr, o.code});
    for (std::size_t i = 0; i < named.size(); ++i)
        entries_.push_back({abbreviations_[i].c_str(), named[i]->hasArg, nullptr, named[i]->code});
    entries_.push_back({nullptr, 0, nullptr, 0});
}

const LongOption* LongOptionNamed(const OptionTable& table, std::string_view typed) {
    if (!typed.starts_with("--")) return nullptr;
    typed = typed.substr(2, typed.find('=') - 2);
    if (typed.empty()) return nullptr;
    return Named(table, typed).option;
}

void ThrowOptionError(int code, const char* argument, int optopt, const OptionTable& table) {
    // getopt_long leaves optind on a cluster of short options until its end, so the argument
    // before it may be an earlier long option: a long one is at fault only if its code is the
    // one reported.
    std::string typed = std::string("-") + static_cast<char>(optopt);
    if (const std::string_view text = argument; text.starts_with("--")) {
        const std::string name(text.substr(0, text.find('=')));
        const LongOption* named = LongOptionNamed(table, name);
        if (optopt == 0 || optopt >= 256 || (named && named->code == optopt)) typed = name;
    }
    if (code == ':') ThrowNeedsValue(typed);
    // A known long option given a value (--help=x, --stats=yes); an unknown one has no code.
    if (optopt != 0 && typed.starts_with("--")) ThrowTakesNoValue(typed);
    ThrowNotNamed(table, typed);
}

std::string ViewNames() {
    std::string names;
    for (const StandardView& view : kStandardViews) {
        if (!names.empty()) names += ", ";
        names += view.key;
    }
    return names;
}

StyleFields CurvesFieldTexts(const DrawStyle& style) {
    return {std::to_string(style.fiCurves), std::to_string(style.psiCurves)};
}

StyleFields PointFieldTexts(const DrawStyle& style) {
    if (!style.point) return {"0", "0"};
    return {ExactText(style.point->fi), ExactText(style.point->psi)};
}

namespace {

std::optional<DrawStyle> WithTyped(const DrawStyle& style, int index, const StyleFields& typed,
                                   std::string& why) {
    ViewOptions options;
    options.style = style;
    try {
        ApplyViewOption(options, index, (typed[0] + ',' + typed[1]).c_str());
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
    why.clear();
    return options.style;
}

} // namespace

std::optional<DrawStyle> WithTypedCurves(const DrawStyle& style, const StyleFields& typed, std::string& why) {
    return WithTyped(style, kCurvesOptionIndex, typed, why);
}

std::optional<DrawStyle> WithTypedPoint(const DrawStyle& style, const StyleFields& typed, std::string& why) {
    return WithTyped(style, kPointOptionIndex, typed, why);
}
