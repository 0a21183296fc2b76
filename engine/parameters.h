#pragma once

// The fourteen entered values in reading order: where each is stored, how the
// control panel labels it, its initial text, its group and the renderer's option name.

#include "draw3d.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a field sets: the projection (i', j', k'), the window of the drawing plane, or the
// bounds of the surface's parameters. A group's fields stand together in reading order.
enum class FieldGroup { Projection, Window, Bounds };

struct ParameterField {
    const char* key;         // short name, also the renderer's option: "fi2" for --fi2
    const char* label;       // the field as the panel shows it, for messages
    const char* initialText; // the panel's initial text
    FieldGroup group;
    double TDraw3D::*value; // where ReadParameters stores it
};

inline constexpr int kParameterCount = 14;
inline constexpr std::array<ParameterField, kParameterCount> kParameterFields = {{
    {"i1", "i' horizontal", "-0.5", FieldGroup::Projection, &TDraw3D::I1},
    {"i2", "i' vertical", "-0.5", FieldGroup::Projection, &TDraw3D::I2},
    {"j1", "j' horizontal", "1", FieldGroup::Projection, &TDraw3D::J1},
    {"j2", "j' vertical", "0", FieldGroup::Projection, &TDraw3D::J2},
    {"k1", "k' horizontal", "0", FieldGroup::Projection, &TDraw3D::K1},
    {"k2", "k' vertical", "1", FieldGroup::Projection, &TDraw3D::K2},
    {"x1", "x left edge", "-5", FieldGroup::Window, &TDraw3D::X1},
    {"x2", "x right edge", "5", FieldGroup::Window, &TDraw3D::X2},
    {"y1", "y bottom edge", "-3", FieldGroup::Window, &TDraw3D::Y1},
    {"y2", "y top edge", "3", FieldGroup::Window, &TDraw3D::Y2},
    {"fi1", "fi lower bound", "0", FieldGroup::Bounds, &TDraw3D::Fi1},
    {"fi2", "fi upper bound", "6.28", FieldGroup::Bounds, &TDraw3D::Fi2},
    {"psi1", "psi lower bound", "0", FieldGroup::Bounds, &TDraw3D::Psi1},
    {"psi2", "psi upper bound", "6.28", FieldGroup::Bounds, &TDraw3D::Psi2},
}};

constexpr int GroupSize(FieldGroup group) {
    int size = 0;
    for (const ParameterField& field : kParameterFields)
        size += field.group == group;
    return size;
}

// The indices of the group's fields in reading order: kGroupFields<FieldGroup::Window> is
// x1, x2, y1, y2.
template <FieldGroup group>
inline constexpr std::array<int, GroupSize(group)> kGroupFields = [] {
    std::array<int, GroupSize(group)> fields{};
    int n = 0;
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterFields[i].group == group) fields[n++] = i;
    return fields;
}();

// Three groups, two boundaries: each group's fields stand together.
static_assert([] {
    int boundaries = 0;
    for (int i = 1; i < kParameterCount; ++i)
        boundaries += kParameterFields[i].group != kParameterFields[i - 1].group;
    return boundaries == 2;
}());

// Whether another group follows field i: where a list of the fields breaks its line.
constexpr bool EndsGroup(int i) {
    return i + 1 < kParameterCount && kParameterFields[i + 1].group != kParameterFields[i].group;
}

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

// The texts with their values, values[i] being texts[i] converted: what a gesture step and
// a turntable frame pass on, so that no text is converted twice on its way to a picture.
struct ConvertedTexts {
    ParameterTexts texts;
    ParameterValues values;
};

// Converts every text as ConvertParameters does, and throws as it does.
ConvertedTexts ConvertTexts(const ParameterTexts& texts, FieldNames names = FieldNames::PanelLabels);
// The texts, of which only those that differ from base's are converted, in reading order;
// the first failure throws as ConvertParameters does.
ConvertedTexts ConvertChanges(const ConvertedTexts& base, const ParameterTexts& texts,
                              FieldNames names = FieldNames::PanelLabels);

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
