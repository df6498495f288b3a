// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/shared/job_runner.h"
#include "core/calculation.h"
#include "core/room_fields.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "project/project.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace sp {

// The import of a floor plan's rooms: the drawing's layers with their counts
// of closed contours (the busiest ticked), its units (asked for when the
// drawing names none), the fields that the drawing cannot give, and a
// preview of the rooms found and of the contours that are no rooms. The
// rooms are found anew on a worker thread at every change; a result for
// settings changed since is dropped.
class PlanImportDialog : public QDialog {
    Q_OBJECT

public:
    PlanImportDialog(std::shared_ptr<const PlanDrawing> drawing, const QString& fileName,
                     std::vector<Room> existing, NumberFormat format, QWidget* parent = nullptr);

    // The rooms found with the settings shown, once the search for them is
    // done; nothing while it runs.
    const std::optional<PlanImport>& found() const { return found_; }
    // The plan as the project keeps it: its file, the units and layers
    // chosen.
    FloorPlan plan() const;
    // Whether a search for the settings shown is still running.
    bool searching() const { return searching_; }

Q_SIGNALS:
    // The rooms for the settings shown were found.
    void roomsFound();

private:
    QGroupBox* createLayerList();
    QGroupBox* createFields();
    void settingsChanged();
    void showFound(const PlanImport& import);
    PlanImportSettings settings() const;

    std::shared_ptr<const PlanDrawing> drawing_;
    QString fileName_;
    std::vector<Room> existing_;
    NumberFormat format_;

    QListWidget* layers_ = nullptr;
    QComboBox* units_ = nullptr;
    QLabel* unitsNote_ = nullptr;
    // The fields that a contour does not give, each with its edit.
    std::vector<std::pair<const RoomField*, QLineEdit*>> fields_;
    QComboBox* mounting_ = nullptr;
    QTableWidget* rooms_ = nullptr;
    QTableWidget* problems_ = nullptr;
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;

    bool searching_ = false;
    std::optional<PlanImport> found_;
    // One search for rooms at a time: new settings cancel the one before.
    JobRunner search_{*this, JobRunner::Keep::Latest};
};

}  // namespace sp
