// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/calculation.h"
#include "qt/qimage_canvas.h"

class QButtonGroup;
class QKeyEvent;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShowEvent;

namespace Ui {
class TForm3;
}

namespace sp {

class CoverageView;
class EconomicalView;
class ExportCommands;
class ProjectLink;
class ResultTableModel;

// The calculator: one room's six fields, the mounting choice, the result
// table, the status line and the plan picture. Every change of an input runs
// the calculation; the window only shows what the calculation left. The
// Workspace keeps it for the whole session beside the project window, which
// opens a project's room in it.
//
// Glossary of the names that the window's form (tform3.ui) and its handlers
// keep from the calculation's vocabulary (see core/calculation.h for the
// calculation's own):
//   TForm3, Form3   this window and its form
//   aP, bP          the room's length and width field, m
//   cP              the sounder's height field, m
//   sP              the noise level field, dB
//   EP0, EP90       the sounder's sound pressure at 1 m on its axis (0°) and
//                   at 90° from it, dB
//   Label1…Label12  the fields' captions; GroupBox2 the room's parameters,
//                   GroupBox1 the sounder's
//   Potolok         the mounting group (potolok: ceiling); PotolokItem0 the
//                   ceiling choice, PotolokItem1 the wall (stena) choice
//   Tab             the result table
//   Label6          the status line
//   Image1          the plan picture
//   Label40         the help link «Справка о программе»
//   ProjectLabel    the link back to the room's project
//   FormCreate, FormActivate  the set-up at construction and at first show
//   ChisloKeyPress  the keystroke filter of a number field (chislo: number)
//   PotolokClick    a change of the mounting
//   Label40Click    a click on the help link
//   Raschet         one run of the calculation, and showing its outputs
class TForm3 : public QWidget {
    Q_OBJECT

public:
    // The fields start from the layout's texts unless start gives others
    // (the tests start from texts that the layout never holds). The first run
    // happens here, before the window is shown.
    explicit TForm3(NumberFormat format, const std::optional<Inputs>& start = std::nullopt,
                    QWidget* parent = nullptr);
    ~TForm3() override;

    // Copying, saving and printing the results.
    ExportCommands& exports() const { return *exports_; }
    // The coverage check over the plan.
    CoverageView& coverage() const { return *coverage_; }
    // The way to the project window and into a project.
    ProjectLink& projectLink() const { return *projectLink_; }
    // The economical alternative to the run's layout.
    EconomicalView& economical() const { return *economical_; }

    // Puts a room's six texts and mounting into the fields and runs once, as
    // a project's room is opened in the calculator. It is no edit: nothing
    // is told of it.
    void loadRoom(const Inputs& inputs);
    // The fields' texts and the mounting as they are, with the shape of the
    // room loaded.
    Inputs fieldInputs() const;
    // A shaped room's outline goes once the room it came with is no longer
    // edited here: its length and width are the user's again, and the room
    // a rectangle. Runs once when there was one.
    void dropShape();

Q_SIGNALS:
    // The user changed a field or the mounting; the run has been made.
    void inputsEdited(const sp::Inputs& inputs);

public:
    // Fits the window to the screen it stands on: the designed client area
    // where the screen holds it, else as much as the screen has, scrolling.
    void fitScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpClientArea();
    void setUpControls();
    // The plan as the screen shows it: at its device pixel ratio where that
    // is above 1, so that lines and letters stay crisp.
    QImage pictureForScreen(const Calculation& shown);
    void setFieldTexts(const Inputs& texts);
    // The length and width are read only while a shaped room's outline,
    // which they frame, is loaded.
    void showShape();
    void connectHandlers();

    void FormCreate();
    void FormActivate();
    // Returns whether the keystroke is used up (refused, or replaced by ",").
    bool ChisloKeyPress(QLineEdit& Sender, const QKeyEvent& Key);
    void PotolokClick();
    void Label40Click();
    void Raschet();

    // Shows what there is to show now: the run, or its economical
    // alternative, in the table, the status line and the plan.
    void showOutputs();
    // The status line and the controls of a search that runs, or their
    // absence.
    void showSearch();

    std::array<QLineEdit*, 6> fields() const;
    void showErrorBox(const QString& text);

    std::unique_ptr<Ui::TForm3> ui;
    QWidget* client_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QImageCanvas canvas_;
    // The plan drawn again for a screen of more device pixels, made when one
    // is needed and kept for its ratio.
    std::unique_ptr<QImageCanvas> screenCanvas_;
    double screenRatio_ = 1.0;
    bool screenWatched_ = false;
    Calculation calc_;
    // The outline of the shaped room loaded from the project; empty else.
    Polygon outline_;
    // Goes before the table it shows: the view learns of it and lets go.
    std::unique_ptr<ResultTableModel> model_;
    QButtonGroup* potolok_ = nullptr;
    ExportCommands* exports_ = nullptr;
    CoverageView* coverage_ = nullptr;
    ProjectLink* projectLink_ = nullptr;
    EconomicalView* economical_ = nullptr;
    // While the alternative's search runs: its progress and a way to stop it.
    QProgressBar* searchProgress_ = nullptr;
    QPushButton* searchCancel_ = nullptr;
    // What the outputs show now; the run's calculation until told otherwise.
    const Calculation* displayed_ = nullptr;
    // Whether the last run ran out of memory.
    bool outOfMemory_ = false;
    // Whether the last run ended in results (a layout or a message), not in a
    // field that is no number.
    bool runValid_ = false;
    bool activatedOnce_ = false;
};

}  // namespace sp
