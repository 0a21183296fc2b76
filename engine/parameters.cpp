#include "parameters.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"

#include <stdexcept>

const std::array<ParameterField, kParameterCount> kParameterFields = {{
    {"i1", "i' horizontal", "-0.5", &TDraw3D::I1},
    {"i2", "i' vertical", "-0.5", &TDraw3D::I2},
    {"j1", "j' horizontal", "1", &TDraw3D::J1},
    {"j2", "j' vertical", "0", &TDraw3D::J2},
    {"k1", "k' horizontal", "0", &TDraw3D::K1},
    {"k2", "k' vertical", "1", &TDraw3D::K2},
    {"x1", "x left edge", "-5", &TDraw3D::X1},
    {"x2", "x right edge", "5", &TDraw3D::X2},
    {"y1", "y bottom edge", "-3", &TDraw3D::Y1},
    {"y2", "y top edge", "3", &TDraw3D::Y2},
    {"fi1", "fi lower bound", "0", &TDraw3D::Fi1},
    {"fi2", "fi upper bound", "6.28", &TDraw3D::Fi2},
    {"psi1", "psi lower bound", "0", &TDraw3D::Psi1},
    {"psi2", "psi upper bound", "6.28", &TDraw3D::Psi2},
}};

int FieldIndex(std::string_view key) {
    for (int i = 0; i < kParameterCount; ++i)
        if (key == kParameterFields[i].key) return i;
    return -1;
}

ParameterTexts DefaultParameterTexts() {
    ParameterTexts texts;
    for (int i = 0; i < kParameterCount; ++i)
        texts[i] = kParameterFields[i].initialText;
    return texts;
}

ParameterTexts DefaultTextsWith(const ParameterChanges& changes) {
    ParameterTexts texts = DefaultParameterTexts();
    for (const auto& [key, text] : changes) {
        const int field = FieldIndex(key);
        if (field < 0) throw std::invalid_argument("no field named \"" + key + "\"");
        texts[field] = text;
    }
    return texts;
}

const std::array<PlotStateValue, 22> kPlotStateValues = {{
    {"I1", &TDraw3D::I1},           {"I2", &TDraw3D::I2},         {"J1", &TDraw3D::J1},
    {"J2", &TDraw3D::J2},           {"K1", &TDraw3D::K1},         {"K2", &TDraw3D::K2},
    {"X1", &TDraw3D::X1},           {"X2", &TDraw3D::X2},         {"Y1", &TDraw3D::Y1},
    {"Y2", &TDraw3D::Y2},           {"Fi1", &TDraw3D::Fi1},       {"Fi2", &TDraw3D::Fi2},
    {"Psi1", &TDraw3D::Psi1},       {"Psi2", &TDraw3D::Psi2},     {"DFi", &TDraw3D::DFi},
    {"DPsi", &TDraw3D::DPsi},       {"Fi", &TDraw3D::Fi},         {"Psi", &TDraw3D::Psi},
    {"ScaleX", &TDraw3D::ScaleX},   {"ScaleY", &TDraw3D::ScaleY}, {"OffsetX", &TDraw3D::OffsetX},
    {"OffsetY", &TDraw3D::OffsetY},
}};

std::string FieldName(int i, FieldNames names) {
    return names == FieldNames::PanelLabels ? std::string(kParameterFields[i].label)
                                            : std::string("--") + kParameterFields[i].key;
}

double ConvertField(const std::string& text, int i, FieldNames names) {
    if (names == FieldNames::PanelLabels) return ConvertEntry(text, kParameterFields[i].label);
    const std::string name = FieldName(i, names);
    try {
        return ConvertEntry(text, name);
    } catch (const MathError& e) {
        throw NumberFormatError(TooLargeMessage(text, name, e.what()));
    }
}

namespace {

// The one conversion loop. Field by field into values, so that after a failure the
// fields before it are converted and the others untouched.
void ConvertInto(const ParameterTexts& texts, FieldNames names, ParameterValues& values) {
    for (int i = 0; i < kParameterCount; ++i)
        values[i] = ConvertField(texts[i], i, names);
}

ParameterValues ValuesOf(const TDraw3D& draw3d) {
    ParameterValues values;
    for (int i = 0; i < kParameterCount; ++i)
        values[i] = draw3d.*kParameterFields[i].value;
    return values;
}

} // namespace

ParameterValues ConvertParameters(const ParameterTexts& texts, FieldNames names) {
    ParameterValues values{};
    ConvertInto(texts, names, values);
    return values;
}

void StoreParameters(TDraw3D& draw3d, const ParameterValues& values) {
    for (int i = 0; i < kParameterCount; ++i)
        draw3d.*kParameterFields[i].value = values[i];
}

void ReadParameters(TDraw3D& draw3d, const ParameterTexts& texts) {
    ParameterValues values = ValuesOf(draw3d);
    try {
        ConvertInto(texts, FieldNames::PanelLabels, values);
    } catch (...) {
        StoreParameters(draw3d, values);
        throw;
    }
    StoreParameters(draw3d, values);
}
