#pragma once

// The control panel: fourteen edit boxes for the plot values, Start and Exit.
// Its creation builds the view window, which becomes the program's main window.

#include "parameters.h"
#include "viewnavigation.h"
#include "viewwindow.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TControl_Panel : public QWidget {
    Q_OBJECT

  public:
    // Builds the controls, runs SetDrawCaption, then shows the panel as the active
    // window with Start_Button focused. Given texts (the command line's) are written into
    // the fields and drawn whole as soon as the event loop runs.
    // style: the View menu's at start, kept with the start view for Back.
    explicit TControl_Panel(const std::optional<ParameterTexts>& texts = std::nullopt,
                            const DrawStyle& style = {});
    ~TControl_Panel() override;

    // Start: reads the fields into the plot state and draws. Re-entered from inside a
    // drawing when Start is clicked there.
    void Plocha(QObject* Sender);
    // Hides the view window and ends the program at once. During a turntable save it asks
    // first, and returns when the user keeps the save.
    void Exit(QObject* Sender);
    // Creation handler: creates and sets up the view window Draw3D.
    void SetDrawCaption(QObject* Sender);
    // Converts the fourteen texts in reading order and stores them into the plot state;
    // once all are stored, the view keeps them as the texts of its drawing.
    void ReadParameters();
    // A gesture's drawing: the path of Start (ReadParameters, then the sweep) with the
    // picture shown once, whole. During a drawing it waits for that drawing's end, and
    // all that wait make one drawing. converted: the fields' texts with their values when
    // the gesture has converted them, stored as they are instead of read again.
    void drawWhole(const ConvertedTexts* converted = nullptr);

    // "Copy View as Command": the torusplot-render command for the texts of the picture
    // shown (its last drawing; the fields' before the first) onto the clipboard.
    void copyViewAsCommand();
    // "Copy Fields as Command": the same for the texts in the fields, drawn or not.
    void copyFieldsAsCommand();

    // Gestures, and the history of views they make.
    ViewNavigator* navigator() const { return navigator_.get(); }

    // The edit boxes in reading order (that of kParameterFields), and their texts.
    std::array<QLineEdit*, kParameterCount> parameterEdits() const;
    // Their texts, in the same order.
    ParameterTexts fieldTexts() const;

    // Controls, in declaration order.
    QPushButton* Start_Button;
    QLabel* StaticText10;
    QLabel* StaticText11;
    QLabel* StaticText12;
    QLabel* StaticText13;
    QLineEdit* EditI1;
    QLineEdit* EditI2;
    QLineEdit* EditJ1;
    QLineEdit* EditJ2;
    QLineEdit* EditK1;
    QLineEdit* EditK2;
    QLabel* StaticText14;
    QLabel* StaticText15;
    QLabel* StaticText16;
    QLineEdit* EditX1;
    QLineEdit* EditX2;
    QLineEdit* EditY1;
    QLineEdit* EditY2;
    QPushButton* Exit_Button;
    QLabel* StaticText1;
    QLineEdit* EditFi1;
    QLineEdit* EditFi2;
    QLineEdit* EditPsi1;
    QLineEdit* EditPsi2;
    QLabel* StaticText2;
    QLabel* StaticText3;

    // The view window, created by SetDrawCaption.
    std::unique_ptr<ViewWindow> Draw3D;

    // Font pixel heights: buttons and edit boxes, and the static texts.
    static constexpr int kControlFontPixels = 10;
    static constexpr int kLabelFontPixels = 15;

  protected:
    // Shown again (Show Control Panel, the view restored), the panel's keys start at Start, as
    // at start-up: a field whose text was selected would lose it to the next key.
    void showEvent(QShowEvent* event) override;

  private:
    // The constructor's phases, in order.
    void setUpWindow();
    void createControls();
    void describeFields();
    void fillFields(const std::optional<ParameterTexts>& texts);
    void chainFocus();
    void connectButtons();
    void connectViewGestures();
    void shareViewShortcuts();
    void showActive();

    // The end of ReadParameters for texts already converted.
    void storeConverted(const ConvertedTexts& converted);
    // The texts drawn: the view's, and the command's.
    void keepDrawingTexts(const ParameterTexts& texts);
    // "Copy Fields as Command" is offered while the fields differ from the picture's texts.
    void updateCommandActions();
    QPushButton* addButton(const char* name, const QRect& place, const QString& caption);
    QLabel* addLabel(const char* name, QPoint place, const QString& caption);
    QLineEdit* addEdit(const char* name, const QRect& place);

    QFont labelFont_;
    // Turns and zooms with the mouse in the view by writing the fields.
    std::unique_ptr<ViewNavigator> navigator_;
    // A gesture asked for a drawing while one ran.
    bool wholePending_ = false;
    // The texts of the last drawing, none before the first.
    std::optional<ParameterTexts> drawnTexts_;
};
