/*
 * Asks for typed values in modal dialogs and returns them as a turn, an axonometry or a draw
 * style. Each dialog hands its field texts to a reader that yields either a value or a reason; OK
 * puts the reason in the note and closes the dialog only when there is a value. The axonometry
 * dialog also reads again at each edit, through AxonometryForm, so its result and note follow the
 * typing. The widgets belong to a dialog that is local to the asking function, so pointers to them
 * hold only while that function runs.
 */
#include "angledialogs.h"

#include "angleforms.h"
#include "viewoptions.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::string textOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// No validator is set: the field takes any text, and the reader called later decides whether it is
// a number. The row gives the edit its parent, since the form already sits in the dialog's layout.
QLineEdit* addNumberField(QFormLayout* form, const QString& label, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(label, edit);
    return edit;
}

QLabel* addNote(QVBoxLayout* layout, const char* name) {
    auto* note = new QLabel;
    note->setObjectName(QString::fromLatin1(name));
    note->setWordWrap(true);
    layout->addWidget(note);
    return note;
}

// Only Cancel is connected here. Each caller connects accepted itself, because OK must read the
// fields before it may close the dialog.
QDialogButtonBox* addButtons(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The axonometry dialog's controls, and what they read.
class AxonometryForm {
  public:
    AxonometryForm(QDialog& dialog, const AxonometryStart& start);
    // The typed axonometry, its scales reduced when asked; the reason when there is none.
    std::optional<Axonometry> read(QString& why) const;
    // An index outside the preset table, such as that of the last entry for typed values, changes
    // nothing.
    void choosePreset(int index);
    // Reads the fields again and shows the outcome; under the true reduction it also overwrites
    // the scale fields.
    void update();

    // Public because askAxonometry writes the reason here when OK is refused.
    QLabel* note;

  private:
    void showValues(const Axonometry& axonometry);
    // Between the drawing's scales, typed, and the true reduction's, shown greyed.
    void chooseReduction(bool reduced);

    QComboBox* preset_;
    // The drawing's scales while the true reduction's are shown in their fields.
    std::array<QString, 3> drawingScales_;
    QLineEdit *alpha_, *beta_;
    std::array<QLineEdit*, 3> scales_;
    QRadioButton *drawing_, *projection_;
    QLabel* result_;
};

AxonometryForm::AxonometryForm(QDialog& dialog, const AxonometryStart& start) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    preset_ = new QComboBox;
    preset_->setObjectName(QStringLiteral("preset"));
    // Entries follow the table's order, so a combo index is also an index into kAxonometryPresets.
    // The entry added after the loop is one past the table and stands for typed values.
    for (const AxonometryPreset& p : kAxonometryPresets)
        preset_->addItem(QString::fromUtf8(FindStandardView(p.key)->title));
    preset_->addItem(QObject::tr(kAxonometryOtherPreset));
    form->addRow(QObject::tr(kAxonometryPresetLabel), preset_);
    alpha_ = addNumberField(form, QObject::tr(kAxonometryLabels[0]), "alpha", {});
    beta_ = addNumberField(form, QObject::tr(kAxonometryLabels[1]), "beta", {});
    const char* names[3] = {"sx", "sy", "sz"};
    for (int a = 0; a < 3; ++a)
        scales_[a] = addNumberField(form, QObject::tr(kAxonometryLabels[2 + a]), names[a], {});
    drawing_ = new QRadioButton(QObject::tr(kAxonometryDrawingLabel));
    drawing_->setObjectName(QStringLiteral("drawing"));
    projection_ = new QRadioButton(QObject::tr(kAxonometryProjectionLabel));
    projection_->setObjectName(QStringLiteral("projection"));
    drawing_->setChecked(true);
    layout->addWidget(drawing_);
    layout->addWidget(projection_);
    result_ = addNote(layout, "result");
    note = addNote(layout, "note");

    // The signal activated comes only from the user's choice, so the setCurrentIndex calls in this
    // class don't lead back into choosePreset.
    QObject::connect(preset_, &QComboBox::activated, preset_, [this](int index) { choosePreset(index); });
    for (QLineEdit* edit : {alpha_, beta_, scales_[0], scales_[1], scales_[2]})
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
            preset_->setCurrentIndex(preset_->count() - 1); // typed: no longer a preset
            update();
        });
    // The two radio buttons share a parent and exclude each other, so a switch either way toggles
    // projection_ once; drawing_ needs no connection.
    QObject::connect(projection_, &QRadioButton::toggled, projection_,
                     [this](bool reduced) { chooseReduction(reduced); });
    if (start.preset >= 0)
        choosePreset(start.preset);
    else {
        preset_->setCurrentIndex(preset_->count() - 1);
        showValues(start.typed);
    }
    // Must follow the filling of the fields: the toggle runs chooseReduction, which saves the
    // scale texts then present. Checked earlier, it would save empty texts, and typed start scales
    // would be lost on the return to the drawing.
    if (start.reduced) projection_->setChecked(true);
}

void AxonometryForm::showValues(const Axonometry& a) {
    const AxonometryFields texts = AxonometryFieldTexts(a);
    QLineEdit* edits[5] = {alpha_, beta_, scales_[0], scales_[1], scales_[2]};
    // setText does not emit textEdited, so filling the fields leaves the chosen preset selected,
    // and the single update afterwards sees all five new texts together.
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromStdString(texts[i]));
    update();
}

void AxonometryForm::chooseReduction(bool reduced) {
    // Saving has to come before update, which replaces the scale texts with the reduced ones. On
    // the way back the saved texts return exactly as typed, with no rounding from a conversion.
    if (reduced)
        for (int a = 0; a < 3; ++a)
            drawingScales_[a] = scales_[a]->text();
    else
        for (int a = 0; a < 3; ++a)
            scales_[a]->setText(drawingScales_[a]);
    update();
}

void AxonometryForm::choosePreset(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAxonometryPresets))) return;
    preset_->setCurrentIndex(index);
    const Axonometry& a = kAxonometryPresets[index].axonometry;
    // Under the true reduction the preset's drawing scales wait for the return to the drawing.
    if (projection_->isChecked()) {
        // Without this, leaving the reduction would bring back the scales saved before this preset
        // was chosen.
        const double scales[3] = {a.sx, a.sy, a.sz};
        for (int i = 0; i < 3; ++i)
            drawingScales_[i] = QString::fromStdString(AxonometryText(scales[i]));
    }
    // Writes the drawing scales even under the reduction; the update inside then reads them and
    // puts the reduced ones in their place.
    showValues(a);
}

std::optional<Axonometry> AxonometryForm::read(QString& why) const {
    std::string reason;
    const std::optional<Axonometry> axonometry = ReadAxonometry(
        {textOf(alpha_), textOf(beta_), textOf(scales_[0]), textOf(scales_[1]), textOf(scales_[2])},
        projection_->isChecked(), reason);
    // Set whether or not the reading succeeds, so a caller can show it directly and an old reason
    // does not linger.
    why = QString::fromStdString(reason);
    return axonometry;
}

void AxonometryForm::update() {
    for (QLineEdit* scale : scales_)
        scale->setEnabled(!projection_->isChecked());
    QString why;
    const std::optional<Axonometry> axonometry = read(why);
    note->setText(why);
    if (!axonometry) {
        // A result left standing would belong to earlier values, beside a note that refuses the
        // present ones.
        result_->clear();
        return;
    }
    if (projection_->isChecked()) {
        const AxonometryFields texts = AxonometryFieldTexts(*axonometry);
        // The texts are ordered alpha, beta, then the three scales, hence the offset: a = 1 takes
        // texts[3], the sy field. Writing them does not call update again, as only textEdited is
        // connected.
        for (int a = 0; a < 3; ++a)
            scales_[a]->setText(QString::fromStdString(texts[2 + a]));
    }
    result_->setText(QString::fromStdString(AxonometryResultText(*axonometry)));
}

} // namespace

std::optional<TurnAngles> askTurnAngles(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TurnBy"));
    dialog.setWindowTitle(QObject::tr("Turn By"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* turn = addNumberField(form, QObject::tr(kTurnByLabels[0]), "turn", QStringLiteral("0"));
    QLineEdit* tilt = addNumberField(form, QObject::tr(kTurnByLabels[1]), "tilt", QStringLiteral("0"));
    QLabel* note = addNote(layout, "note");
    QDialogButtonBox* buttons = addButtons(dialog, layout);
    TurnAngles angles;
    // Capturing the locals by reference is sound because exec returns before they go out of scope.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        std::string why;
        const std::optional<TurnAngles> read = ReadTurnAngles(textOf(turn), textOf(tilt), why);
        note->setText(QString::fromStdString(why));
        if (!read) return;
        // Assigned only from a successful reading, so after acceptance angles holds what was typed
        // at the last OK.
        angles = *read;
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return angles;
}

std::optional<Axonometry> askAxonometry(QWidget* parent, const ParameterTexts& view) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Axonometry"));
    dialog.setWindowTitle(QObject::tr("Axonometry"));
    // Has to come before the buttons: the form's constructor installs the QVBoxLayout that the
    // cast below relies on, and the buttons go under its note.
    AxonometryForm form(dialog, AxonometryStartFor(view));
    QDialogButtonBox* buttons = addButtons(dialog, static_cast<QVBoxLayout*>(dialog.layout()));
    std::optional<Axonometry> chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        QString why;
        // Each OK replaces chosen, and a refused reading empties it, so an accepted dialog always
        // has a value to return.
        chosen = form.read(why);
        form.note->setText(why);
        if (chosen) dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}

namespace {

// A dialog of two fields that the style's reading takes or refuses.
std::optional<DrawStyle> askStyleFields(QWidget* parent, const char* name, const QString& title,
                                        const char* const labels[2], const StyleFields& start,
                                        std::optional<DrawStyle> (*read)(const DrawStyle&, const StyleFields&,
                                                                         std::string&),
                                        const DrawStyle& style) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* first =
        addNumberField(form, QObject::tr(labels[0]), "first", QString::fromStdString(start[0]));
    QLineEdit* second =
        addNumberField(form, QObject::tr(labels[1]), "second", QString::fromStdString(start[1]));
    QLabel* note = addNote(layout, "note");
    QDialogButtonBox* buttons = addButtons(dialog, layout);
    std::optional<DrawStyle> chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        std::string why;
        // The reader gets the caller's style as its base along with the two texts; the style
        // itself is const and stays as it was, whether the dialog is accepted or cancelled.
        chosen = read(style, {textOf(first), textOf(second)}, why);
        note->setText(QString::fromStdString(why));
        if (chosen) dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}

} // namespace

std::optional<DrawStyle> askCurves(QWidget* parent, const DrawStyle& style) {
    // The first name is the dialog's fixed object name, while the title goes through tr and may
    // change with the language.
    return askStyleFields(parent, "Curves", QObject::tr("Curves"), kCurvesLabels, CurvesFieldTexts(style),
                          WithTypedCurves, style);
}

std::optional<DrawStyle> askPoint(QWidget* parent, const DrawStyle& style) {
    return askStyleFields(parent, "MarkPoint", QObject::tr("Mark Point"), kPointLabels,
                          PointFieldTexts(style), WithTypedPoint, style);
}
