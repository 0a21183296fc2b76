/*
 * Carries parameter texts to the fields of the plot object. The kParameterFields table ties an
 * index to its key, label, initial text and target member, so texts and values share one order.
 * ConvertField turns one text into a number, the loops gather the numbers in an array, and
 * StoreParameters copies that array into the object.
 */
#include "parameters.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"

#include <stdexcept>

// Exact match by linear search; -1 means unknown and must be tested before it is used as an index.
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

// The size must match the list: a missing row would leave an empty entry at the end, while an
// extra one does not compile.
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

// With panel labels an overflow leaves as MathError. With option names it becomes a
// NumberFormatError that also quotes the text, so "1e39" is reported under its option like any
// malformed text.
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

ConvertedTexts ConvertTexts(const ParameterTexts& texts, FieldNames names) {
    return {texts, ConvertParameters(texts, names)};
}

// Relies on base.values being the conversion of base.texts: a text equal to its base keeps the old
// number and is not parsed again, so only changed fields can throw.
ConvertedTexts ConvertChanges(const ConvertedTexts& base, const ParameterTexts& texts, FieldNames names) {
    ConvertedTexts converted{texts, base.values};
    for (int i = 0; i < kParameterCount; ++i)
        if (texts[i] != base.texts[i]) converted.values[i] = ConvertField(texts[i], i, names);
    return converted;
}

void StoreParameters(TDraw3D& draw3d, const ParameterValues& values) {
    for (int i = 0; i < kParameterCount; ++i)
        draw3d.*kParameterFields[i].value = values[i];
}

void ReadParameters(TDraw3D& draw3d, const ParameterTexts& texts) {
    // Starting from the object's present values makes the array safe to store whole after a
    // failure: if field 3 throws, fields 0 to 2 get new numbers and the rest get back their own.
    ParameterValues values = ValuesOf(draw3d);
    try {
        ConvertInto(texts, FieldNames::PanelLabels, values);
    } catch (...) {
        // Must run before the rethrow, or the fields already converted would be lost.
        StoreParameters(draw3d, values);
        throw;
    }
    StoreParameters(draw3d, values);
}
