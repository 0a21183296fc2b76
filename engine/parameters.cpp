#include "parameters.h"

#include "numbertext.h"

const std::array<ParameterField, ParameterCount> ParameterFields = {{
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

ParameterTexts DefaultParameterTexts() {
    ParameterTexts texts;
    for (int i = 0; i < ParameterCount; ++i)
        texts[i] = ParameterFields[i].initialText;
    return texts;
}

void StoreParameters(TDraw3D& view, const ParameterTexts& texts) {
    for (int i = 0; i < ParameterCount; ++i)
        view.*ParameterFields[i].value = ConvertEntry(texts[i], ParameterFields[i].label);
}
