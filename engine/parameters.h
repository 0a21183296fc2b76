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

// Converts and stores the texts in reading order. The first failure throws
// (NumberFormatError or MathError): the fields before it hold their new values,
// it and the later ones keep theirs.
void StoreParameters(TDraw3D& view, const ParameterTexts& texts);
