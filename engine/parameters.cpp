#include "parameters.h"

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

void StoreParameters(TDraw3D& view, const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i)
        view.*kParameterFields[i].value = ConvertEntry(texts[i], kParameterFields[i].label);
}
