/*
 * Runs a small modal form over a given sheet choice and turns the accepted answers into a new
 * choice. The widgets are filled from the start values, the dialog runs its own event loop, and
 * after OK they are read back into a copy. Both combo boxes are read by index, so the order of
 * their items is part of the logic.
 */
#include "sheetdialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Adding the row to a form already laid out in the dialog makes the dialog the field's owner. The
// object name lets the field be found by findChild.
QLineEdit* addText(QFormLayout* form, const QString& label, const char* name, const std::string& text) {
    auto* field = new QLineEdit(QString::fromStdString(text));
    field->setObjectName(QString::fromLatin1(name));
    form->addRow(label, field);
    return field;
}

std::string textOf(const QLineEdit* field) {
    return field->text().toStdString();
}

} // namespace

std::optional<SheetChoice> askSheet(QWidget* parent, const QString& title, const SheetChoice& start) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Sheet"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* convention = new QComboBox;
    convention->setObjectName(QStringLiteral("convention"));
    convention->addItems({QObject::tr(kSheetConventionChoices[0]), QObject::tr(kSheetConventionChoices[1])});
    // Index 0 is first angle and 1 third angle; the reading after OK relies on the same order.
    convention->setCurrentIndex(start.convention == Convention::ThirdAngle ? 1 : 0);
    form->addRow(QObject::tr(kSheetConventionLabel), convention);
    auto* paper = new QComboBox;
    paper->setObjectName(QStringLiteral("paper"));
    // A4 lands on index 0 and A3 on index 1, as the paper is set and read back below.
    for (const Paper p : {Paper::A4, Paper::A3})
        paper->addItem(QString::fromLatin1(PaperSizeOf(p).name));
    paper->setCurrentIndex(start.settings.paper == Paper::A3 ? 1 : 0);
    form->addRow(QObject::tr(kSheetPaperLabel), paper);
    QLineEdit* titleField = addText(form, QObject::tr(kSheetTextLabels[0]), "title", start.settings.title);
    QLineEdit* drawnBy = addText(form, QObject::tr(kSheetTextLabels[1]), "drawnBy", start.settings.drawnBy);
    QLineEdit* date = addText(form, QObject::tr(kSheetTextLabels[2]), "date", start.settings.date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Escape and closing the window end here too, as a rejection.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Starting from a copy keeps the settings that have no field in the form.
    SheetChoice chosen = start;
    chosen.convention = convention->currentIndex() == 1 ? Convention::ThirdAngle : Convention::FirstAngle;
    chosen.settings.paper = paper->currentIndex() == 1 ? Paper::A3 : Paper::A4;
    chosen.settings.title = textOf(titleField);
    chosen.settings.drawnBy = textOf(drawnBy);
    chosen.settings.date = textOf(date);
    return chosen;
}
