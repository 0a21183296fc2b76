#include "angledialogs.h"

#include "numbertext.h"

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

// A number as the panel's fields read it, whatever the locale; nullopt when it is none.
std::optional<double> numberIn(const QLineEdit* edit) {
    try {
        const std::optional<long double> value = ParseDecimal(edit->text().toStdString());
        if (value && std::isfinite(static_cast<double>(*value))) return static_cast<double>(*value);
    } catch (const std::exception&) { // beyond the extended range
    }
    return std::nullopt;
}

// A decimal comma where the fields read a point: said in the message, since the locale's
// way of writing numbers is the first thing a user tries.
bool hasDecimalComma(const QLineEdit* edit) {
    return edit->text().contains(QLatin1Char(','));
}

const char* const kUseAPoint = " Type the decimal separator as a point: 42.5, not 42,5.";

// Whether the axonometry draws the view: its six projection values as the fields write them.
bool drawsTheView(const Axonometry& axonometry, const Projection& view) {
    const Projection p = AxonometricProjection(axonometry);
    const double mine[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2};
    const double theirs[] = {view.i1, view.i2, view.j1, view.j2, view.k1, view.k2};
    for (int i = 0; i < 6; ++i)
        if (AxonometryText(mine[i]) != AxonometryText(theirs[i])) return false;
    return true;
}

// The true reduction of the angles, as an axonometry; nullopt where there is none or it sees
// an axis end-on (oblique angles: the front view), which is no axonometry to open at.
std::optional<Axonometry> trueReduction(double alpha, double beta) {
    const std::optional<std::array<double, 3>> scales = OrthographicScales(alpha, beta);
    if (!scales || std::ranges::any_of(*scales, [](double s) { return AxonometryText(s) == "0"; }))
        return std::nullopt;
    return Axonometry{alpha, beta, (*scales)[0], (*scales)[1], (*scales)[2]};
}

// Where the dialog opens for a view: a preset, at its drawing scales or its true reduction; a
// typed axonometry; isometric when the view is no axonometry.
struct DialogStart {
    int preset = 0;   // an index into kAxonometryPresets, or -1 for typed values
    Axonometry typed; // at drawing scales
    bool reduced = false;
};

DialogStart startFor(const ParameterTexts& view) {
    Projection p{};
    try {
        p = ProjectionOf(view);
    } catch (const std::exception&) {
        return {};
    }
    for (int i = 0; i < static_cast<int>(std::size(kAxonometryPresets)); ++i) {
        const Axonometry& preset = kAxonometryPresets[i].axonometry;
        if (drawsTheView(preset, p)) return {i, preset, false};
        const std::optional<Axonometry> reduced = trueReduction(preset.alpha, preset.beta);
        if (reduced && drawsTheView(*reduced, p)) return {i, preset, true};
    }
    const std::optional<Axonometry> found = AxonometryOf(view);
    if (!found) return {};
    // A true reduction is shown by its angles, which a user typed with few decimals.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double alpha = std::round(found->alpha * scale) / scale,
                     beta = std::round(found->beta * scale) / scale;
        const std::optional<Axonometry> reduced = trueReduction(alpha, beta);
        if (reduced && drawsTheView(*reduced, p)) return {-1, {alpha, beta}, true};
    }
    return {-1, *found, false};
}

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

QDialogButtonBox* addButtons(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The axonometry dialog's controls, and what they read.
class AxonometryForm {
  public:
    AxonometryForm(QDialog& dialog, const DialogStart& start);
    // The typed axonometry, its scales reduced when asked; the reason when there is none.
    std::optional<Axonometry> read(QString& why) const;
    void choosePreset(int index);
    void update();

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

AxonometryForm::AxonometryForm(QDialog& dialog, const DialogStart& start) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    preset_ = new QComboBox;
    preset_->setObjectName(QStringLiteral("preset"));
    for (const AxonometryPreset& p : kAxonometryPresets)
        preset_->addItem(QString::fromUtf8(FindStandardView(p.key)->title));
    preset_->addItem(QObject::tr("Other"));
    form->addRow(QObject::tr("Preset:"), preset_);
    alpha_ =
        addNumberField(form, QObject::tr("x axis, degrees below the horizontal to the left:"), "alpha", {});
    beta_ =
        addNumberField(form, QObject::tr("y axis, degrees below the horizontal to the right:"), "beta", {});
    const char* names[3] = {"sx", "sy", "sz"};
    const QString labels[3] = {QObject::tr("Scale on x:"), QObject::tr("Scale on y:"),
                               QObject::tr("Scale on z (up):")};
    for (int a = 0; a < 3; ++a)
        scales_[a] = addNumberField(form, labels[a], names[a], {});
    drawing_ = new QRadioButton(QObject::tr("Axonometric drawing: the scales as typed"));
    drawing_->setObjectName(QStringLiteral("drawing"));
    projection_ =
        new QRadioButton(QObject::tr("Axonometric projection: the true reduction (0.816 for isometric)"));
    projection_->setObjectName(QStringLiteral("projection"));
    drawing_->setChecked(true);
    layout->addWidget(drawing_);
    layout->addWidget(projection_);
    result_ = addNote(layout, "result");
    note = addNote(layout, "note");

    QObject::connect(preset_, &QComboBox::activated, preset_, [this](int index) { choosePreset(index); });
    for (QLineEdit* edit : {alpha_, beta_, scales_[0], scales_[1], scales_[2]})
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
            preset_->setCurrentIndex(preset_->count() - 1); // typed: no longer a preset
            update();
        });
    QObject::connect(projection_, &QRadioButton::toggled, projection_,
                     [this](bool reduced) { chooseReduction(reduced); });
    if (start.preset >= 0)
        choosePreset(start.preset);
    else {
        preset_->setCurrentIndex(preset_->count() - 1);
        showValues(start.typed);
    }
    if (start.reduced) projection_->setChecked(true);
}

void AxonometryForm::showValues(const Axonometry& a) {
    const double values[5] = {a.alpha, a.beta, a.sx, a.sy, a.sz};
    QLineEdit* edits[5] = {alpha_, beta_, scales_[0], scales_[1], scales_[2]};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromStdString(AxonometryText(values[i])));
    update();
}

void AxonometryForm::chooseReduction(bool reduced) {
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
        const double scales[3] = {a.sx, a.sy, a.sz};
        for (int i = 0; i < 3; ++i)
            drawingScales_[i] = QString::fromStdString(AxonometryText(scales[i]));
    }
    showValues(a);
}

std::optional<Axonometry> AxonometryForm::read(QString& why) const {
    const std::optional<double> alpha = numberIn(alpha_), beta = numberIn(beta_);
    if (!alpha || !beta || *alpha < 0 || *alpha > 90 || *beta < 0 || *beta > 90) {
        why = QObject::tr("The angles are numbers of degrees from 0 to 90.");
        if (hasDecimalComma(alpha_) || hasDecimalComma(beta_)) why += QObject::tr(kUseAPoint);
        return std::nullopt;
    }
    Axonometry axonometry{*alpha, *beta};
    if (projection_->isChecked()) {
        const std::optional<std::array<double, 3>> scales = OrthographicScales(*alpha, *beta);
        if (!scales) {
            why =
                QObject::tr("No orthographic projection draws the axes at these angles: they must add up to "
                            "less than 90 degrees.");
            return std::nullopt;
        }
        axonometry.sx = (*scales)[0];
        axonometry.sy = (*scales)[1];
        axonometry.sz = (*scales)[2];
        return axonometry;
    }
    double* targets[3] = {&axonometry.sx, &axonometry.sy, &axonometry.sz};
    for (int a = 0; a < 3; ++a) {
        const std::optional<double> scale = numberIn(scales_[a]);
        if (!scale || !(*scale > 0 && *scale <= 100)) {
            why = QObject::tr("The scales are numbers above 0, up to 100.");
            if (hasDecimalComma(scales_[a])) why += QObject::tr(kUseAPoint);
            return std::nullopt;
        }
        *targets[a] = *scale;
    }
    return axonometry;
}

void AxonometryForm::update() {
    for (QLineEdit* scale : scales_)
        scale->setEnabled(!projection_->isChecked());
    QString why;
    const std::optional<Axonometry> axonometry = read(why);
    note->setText(why);
    if (!axonometry) {
        result_->clear();
        return;
    }
    if (projection_->isChecked())
        for (int a = 0; a < 3; ++a) {
            const double s[3] = {axonometry->sx, axonometry->sy, axonometry->sz};
            scales_[a]->setText(QString::fromStdString(AxonometryText(s[a])));
        }
    const Projection p = AxonometricProjection(*axonometry);
    const auto pair = [](double u, double v) {
        return QStringLiteral("(%1, %2)")
            .arg(QString::fromStdString(AxonometryText(u)), QString::fromStdString(AxonometryText(v)));
    };
    result_->setText(QStringLiteral("i' = %1   j' = %2   k' = %3")
                         .arg(pair(p.i1, p.i2), pair(p.j1, p.j2), pair(p.k1, p.k2)));
}

} // namespace

std::optional<TurnAngles> askTurnAngles(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TurnBy"));
    dialog.setWindowTitle(QObject::tr("Turn By"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* turn =
        addNumberField(form, QObject::tr("Turn about the z axis, degrees:"), "turn", QStringLiteral("0"));
    QLineEdit* tilt = addNumberField(form, QObject::tr("Tilt, degrees (top toward the viewer):"), "tilt",
                                     QStringLiteral("0"));
    QLabel* note = addNote(layout, "note");
    QDialogButtonBox* buttons = addButtons(dialog, layout);
    TurnAngles angles;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::optional<double> t = numberIn(turn), b = numberIn(tilt);
        if (!t || !b) {
            QString why = QObject::tr("Type the angles as numbers of degrees, for instance 30 or -7.5.");
            if (hasDecimalComma(turn) || hasDecimalComma(tilt)) why += QObject::tr(kUseAPoint);
            note->setText(why);
            return;
        }
        angles = {*t, *b};
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return angles;
}

std::optional<Axonometry> askAxonometry(QWidget* parent, const ParameterTexts& view) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Axonometry"));
    dialog.setWindowTitle(QObject::tr("Axonometry"));
    AxonometryForm form(dialog, startFor(view));
    QDialogButtonBox* buttons = addButtons(dialog, static_cast<QVBoxLayout*>(dialog.layout()));
    std::optional<Axonometry> chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        QString why;
        chosen = form.read(why);
        form.note->setText(why);
        if (chosen) dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}
