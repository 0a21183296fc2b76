#pragma once

// The view window: the panel with the image of the canvas, and the engine's plot
// state. It is the program's main window: closing it ends the program, once a
// drawing in progress has finished.

#include "actions.h"
#include "draw3d.h"
#include "parameters.h"
#include "qtplatform.h"
#include "sheetdialog.h"
#include "turntablefile.h"
#include "viewmodel.h"
#include "views.h"

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QTimer;

class ViewWindow : public QWidget {
    Q_OBJECT

  public:
    ViewWindow();
    ~ViewWindow() override;

    // The plot state and every drawing operation, on this window's canvas.
    TDraw3D& draw3d() { return *draw3d_; }

    // Runs the engine's sweep. Nested calls (a Start from inside a drawing) are counted,
    // so that a close request waits for the outermost one.
    void runDrawing();
    // The same sweep on the same canvas for a gesture: no repaint and no event processing
    // after each curve, then the canvas is shown once, whole. Events that arrive meanwhile
    // wait for its end.
    void runDrawingWhole();
    bool drawing() const { return drawingDepth_ > 0; }
    // How many drawings run, one inside the other.
    int drawingDepth() const { return drawingDepth_; }
    // Ends the event loop if the window was closed and no drawing or turntable save runs any more.
    void endIfRequested();
    // The window was closed: the program ends once the running drawing returns.
    bool closing() const { return endRequested_; }

    // A window that is hidden while this one is minimised and shown again when it is
    // restored; a window the user has closed meanwhile stays hidden until "Show Control
    // Panel" shows it again.
    void setCompanion(QWidget* companion) { companion_ = companion; }

    // Whether the program may end now: during a turntable save, asks over asking (this
    // window when null) whether to cancel it and leave, and if so cancels it (its files
    // removed as Cancel removes them).
    bool mayLeave(QWidget* asking = nullptr);

    // The texts a drawing is about to draw, read into the plot state: Save Picture As draws
    // them again for its SVG drawing of the canvas.
    void setDrawingTexts(const ParameterTexts& texts) { drawingTexts_ = texts; }

    // The context menu's actions, their shortcuts live while this window is active.
    void savePictureAs();
    // The sheet of views (front, above, side and this view) for the texts drawn last.
    void saveSheetAs();
    // Print…: the view or a sheet, at true scale (printing.h).
    void print();
    void copyPicture();
    // Asks for the settings and the file, then saves in the background from the field texts;
    // refused (the action disabled) while a save runs.
    void saveTurntableAs();
    QAction* saveTurntableAction() const { return turntableAction_; }
    // The save running, null when none.
    TurntableSave* turntableSave() const { return turntable_; }
    // Where a turntable starts: the panel's fourteen texts as shown.
    void setFieldTexts(std::function<ParameterTexts()> texts) { fieldTexts_ = std::move(texts); }
    // "Copy Fields as Command", enabled by the panel while the fields differ from the picture.
    QAction* copyFieldsCommandAction() const { return copyFieldsCommandAction_; }
    // Back and Forward are enabled where there is a view to go to.
    void setHistorySteps(bool back, bool forward);
    // "Show Axes": the tripod of the projection last drawn over the picture, off at start-up.
    QAction* showAxesAction() const { return axesAction_; }
    // "Axes in Saved Pictures": Save Picture As writes the tripod into the picture too; off at
    // start-up, so that a saved picture is the canvas.
    QAction* axesInPicturesAction() const { return axesInPicturesAction_; }
    // "Turn By..." and "Axonometry...": the dialogs for exact angles.
    QAction* turnByAction() const { return turnByAction_; }
    QAction* axonometryAction() const { return axonometryAction_; }
    // The View menu's multi-view convention, which Top and Side follow; first angle at start.
    Convention convention() const;
    void setConvention(Convention convention);
    QAction* conventionAction(Convention convention) const;
    // The View menu's standard view of kStandardViews[v].
    QAction* standardViewAction(int v) const { return standardViewActions_.at(v); }
    // A line over the bottom of the view telling why a gesture did nothing; it goes after a
    // few seconds or with the next drawing. Empty hides it.
    void showStatus(const QString& text);
    QString statusText() const;
    // The View menu's Outline (O), Hidden Lines (Show, Dashed, Hide; H cycles), Clip at the
    // Edge and Centre Lines (L): they set the engine's style and ask for the view to be drawn
    // again.
    QAction* outlineAction() const { return outlineAction_; }
    QAction* hiddenLinesAction(HiddenLines hidden) const { return hiddenActions_[static_cast<int>(hidden)]; }
    QAction* cycleHiddenAction() const { return cycleHiddenAction_; }
    QAction* clipAction() const { return clipAction_; }
    QAction* centreLinesAction() const { return centreLinesAction_; }
    // Curves..., Mark Point... (their dialogs) and Clear Point, enabled while a point is marked.
    QAction* curvesAction() const { return curvesAction_; }
    QAction* markPointAction() const { return markPointAction_; }
    QAction* clearPointAction() const { return clearPointAction_; }
    // Sets the style for the next drawing, the menu's marks with it; draws nothing.
    void setDrawStyle(const DrawStyle& style);

    QtPanel* Panel;
    QtImage* Image;

  signals:
    // A drag with the left or middle button: where it began, then the pointer's offset
    // from there after each move.
    void dragStarted(Qt::MouseButton button);
    void dragged(QPoint offset);
    void dragEnded();
    // The wheel turned by notches (120 units each; forward is positive) over the canvas
    // pixel point.
    void wheelTurned(QPointF point, double notches);
    // The keyboard: turn and tilt by degrees; zoom about the centre by factor (> 1 is in).
    // The arrow keys: a step of a burst.
    void turnRequested(double turnDegrees, double tiltDegrees);
    // Turn By: a step of its own.
    void turnByChosen(double turnDegrees, double tiltDegrees);
    void zoomRequested(double factor);
    // "Copy View as Command": the panel puts the command for its texts on the clipboard.
    void copyCommandRequested();
    // "Copy Fields as Command": the same for the texts in the fields.
    void copyFieldsCommandRequested();
    // The menu's views (an index into kStandardViews), Fit, Reset View, Back and Forward.
    void standardViewChosen(int index);
    // "Axonometry...": the angles and scales chosen.
    void axonometryChosen(const Axonometry& axonometry);
    // An item of the menu changed the style (draw3d().Style): the view is to be drawn in it.
    void drawStyleChanged();
    void fitRequested();
    void resetRequested();
    void backRequested();
    void forwardRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QAction* addTableAction(ActionId id, int view = -1);
    static QString tableTitle(ActionId id);
    void registerTableAction(const ViewAction& entry, QAction* action);
    QWidget* dialogParent();
    void addStyleActions();
    void chooseStyle(const DrawStyle& style);
    // The canvas's accessible description: the picture about to be drawn, in the page's words.
    void describeCanvas();

    QtEventPump events_;
    std::unique_ptr<TDraw3D> draw3d_;
    std::optional<ParameterTexts> drawingTexts_;
    QPointer<QWidget> companion_;
    bool companionHidden_ = false;
    int drawingDepth_ = 0;
    bool endRequested_ = false;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint dragOrigin_;
    // The actions made from the table, in its order: the context menu lists them so.
    std::vector<std::pair<const ViewAction*, QAction*>> tableActions_;
    QAction* saveAction_;
    // What Save Sheet As and Print… open at: the title block as last chosen.
    SheetChoice sheetChoice() const;
    SheetChoice sheetChoice_;
    QAction* sheetAction_;
    QAction* printAction_;
    QAction* copyAction_;
    QAction* turntableAction_;
    QPointer<TurntableSave> turntable_;
    TurntableSettings turntableSettings_; // the last ones chosen
    std::function<ParameterTexts()> fieldTexts_;
    QAction* copyCommandAction_;
    QAction* copyFieldsCommandAction_;
    QList<QAction*> standardViewActions_;
    QAction* fitAction_;
    QAction* resetAction_;
    QAction* backAction_;
    QAction* forwardAction_;
    QAction* axesAction_;
    QAction* axesInPicturesAction_;
    QAction* turnByAction_;
    QAction* axonometryAction_;
    QAction* firstAngleAction_;
    QAction* thirdAngleAction_;
    QLabel* status_;
    QTimer* statusTimer_;
    QAction* showPanelAction_;
    QLabel* hint_; // how to begin, over the empty view; hidden by the first drawing
    QAction* outlineAction_;
    QList<QAction*> hiddenActions_; // Show, Dashed, Hide, in HiddenLines' order
    QAction* cycleHiddenAction_;
    QAction* clipAction_;
    QAction* centreLinesAction_;
    QAction* curvesAction_;
    QAction* markPointAction_;
    QAction* clearPointAction_;
};
