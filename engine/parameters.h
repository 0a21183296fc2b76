#pragma once

// The fourteen entered values in reading order: where each is stored, how the
// control panel labels it, its initial text and the renderer's option name.

#include "draw3d.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ParameterField {
    const char* key;         // short name, also the renderer's option: "fi2" for --fi2
    const char* label;       // the field as the panel shows it, for messages
    const char* initialText; // the panel's initial text
    double TDraw3D::*value;  // where ReadParameters stores it
};

inline constexpr int kParameterCount = 14;
extern const std::array<ParameterField, kParameterCount> kParameterFields;

// The index in kParameterFields of the field with this key, or -1 when there is none.
int FieldIndex(std::string_view key);

using ParameterTexts = std::array<std::string, kParameterCount>;
// Field texts by key: {{"x1", "-6"}, {"fi2", "3.14"}}.
using ParameterChanges = std::vector<std::pair<std::string, std::string>>;

// The initial texts of the control panel, in reading order.
ParameterTexts DefaultParameterTexts();
// The initial texts with the given fields changed; an unknown key throws std::invalid_argument.
ParameterTexts DefaultTextsWith(const ParameterChanges& changes);

using ParameterValues = std::array<double, kParameterCount>;

// How messages name a field: as the panel labels it ("fi upper bound"), or as the
// renderer's option ("--fi2"), for which either failure is a bad value: a value too large
// is then a NumberFormatError too, its text quoted as for one that is not a number.
enum class FieldNames { PanelLabels, RendererOptions };

// How messages name field i under names: "fi upper bound" or "--fi2".
std::string FieldName(int i, FieldNames names);

// Converts field i's text, a failure naming the field: a NumberFormatError, or a value too
// large, which is a MathError under the panel's labels and a NumberFormatError
// (TooLargeMessage) under the renderer's options.
double ConvertField(const std::string& text, int i, FieldNames names);

// Converts the fourteen texts in reading order, each once. The first failure throws
// (NumberFormatError or MathError) naming its field.
ParameterValues ConvertParameters(const ParameterTexts& texts, FieldNames names = FieldNames::PanelLabels);

// Stores the values into the plot state.
void StoreParameters(TDraw3D& draw3d, const ParameterValues& values);

// The panel's Start: converts the texts and stores them in reading order. The first failure
// throws as ConvertParameters does: the fields before it hold their new values, it and the
// later ones keep theirs.
void ReadParameters(TDraw3D& draw3d, const ParameterTexts& texts);

// The plot-state values by name, in the order the renderer's summary lists them.
struct PlotStateValue {
    const char* name;
    double TDraw3D::*value;
};
extern const std::array<PlotStateValue, 22> kPlotStateValues;
