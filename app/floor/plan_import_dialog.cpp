// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor/plan_import_dialog.h"
#include "qt/utf8_text.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace sp {

namespace {

// The preview lists this many rooms and problems; the summary counts all.
constexpr int kPreviewRows = 2000;

// The order matters twice: createFields() fills the combo box from this array and settings() reads
// the chosen unit back by the combo box's index, so index 2 is metres in both. Both places must go
// on using this one array.
constexpr std::array<PlanUnits, 5> kUnits = {PlanUnits::Millimetres, PlanUnits::Centimetres,
                                             PlanUnits::Metres, PlanUnits::Inches, PlanUnits::Feet};

// An empty read-only table, owned by its parent; fill() gives it its rows. The object name must be
// Latin-1, as QLatin1String reads it.
QTableWidget* previewTable(const QStringList& headers, const char* name, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    // Every row gets the same height, so the view has no contents to measure when thousands of
    // rows come at once.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(22);
    return table;
}

// Rows past kPreviewRows are left out: of 2500 rooms the table gets 2000. Each call makes new
// items, and setItem() deletes the ones they replace, so the red text and reasons that showFound()
// put on the rows of an earlier search go with them. The number of columns must not exceed the
// array's three cells, nor the table's own columns.
void fill(QTableWidget& table, const std::vector<std::array<QString, 3>>& rows, int columns) {
    table.setRowCount(static_cast<int>(std::min<std::size_t>(rows.size(), kPreviewRows)));
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(rows[static_cast<std::size_t>(r)][c]);
            // Words do not wrap here, so a text wider than its column is read whole in the
            // tooltip.
            item->setToolTip(item->text());
            table.setItem(r, c, item);
        }
    }
}

}  // namespace

// The widgets are made and filled first, then connected, and the first search is started last.
// settingsChanged() uses the button box and the summary and, through settings(), the layers and
// fields, so all of them must exist by then.
PlanImportDialog::PlanImportDialog(std::shared_ptr<const PlanDrawing> drawing,
                                   const QString& fileName, std::vector<Room> existing,
                                   NumberFormat format, QWidget* parent)
    : QDialog(parent),
      drawing_(std::move(drawing)),
      fileName_(fileName),
      existing_(std::move(existing)),
      format_(std::move(format)) {
    setObjectName(QStringLiteral("planImportDialog"));
    setWindowTitle(QStringLiteral("Импорт плана «%1»").arg(fileName_));
    QGroupBox* layerBox = createLayerList();
    QGroupBox* fieldBox = createFields();

    rooms_ = previewTable(
        {QStringLiteral("Помещение"), QStringLiteral("Длина, м"), QStringLiteral("Ширина, м")},
        "planRooms", this);
    rooms_->setColumnWidth(0, 220);
    problems_ = previewTable({QStringLiteral("Контур"), QStringLiteral("Почему не помещение")},
                             "planProblems", this);
    problems_->setColumnWidth(0, 300);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("planSummary"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Импортировать"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(layerBox, 1);
    top->addWidget(fieldBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Найденные помещения:"), this));
    layout->addWidget(rooms_, 2);
    layout->addWidget(new QLabel(QStringLiteral("Контуры, которые не импортируются:"), this));
    layout->addWidget(problems_, 1);
    layout->addWidget(summary_);
    layout->addWidget(buttons_);
    resize(760, 680);

    // Connected only now because filling the list and the boxes sends these same signals: each
    // layer's setData() and setCheckState() would otherwise start a search of its own on a
    // half-built dialog.
    connect(layers_, &QListWidget::itemChanged, this, [this] { settingsChanged(); });
    connect(units_, &QComboBox::currentIndexChanged, this, [this] { settingsChanged(); });
    connect(mounting_, &QComboBox::currentIndexChanged, this, [this] { settingsChanged(); });
    for (const auto& [field, edit] : fields_) {
        connect(edit, &QLineEdit::textChanged, this, [this] { settingsChanged(); });
    }
    // Searches once with the preset layers, units and fields, so the dialog opens with a preview
    // under way.
    settingsChanged();
}

// The layers, the busiest ticked.
QGroupBox* PlanImportDialog::createLayerList() {
    layers_ = new QListWidget(this);
    layers_->setObjectName(QStringLiteral("planLayers"));
    const std::vector<std::string> busiest = busiestLayers(*drawing_);
    for (const PlanLayer& layer : drawing_->layers) {
        // Made with the list as its parent, the item is appended to it and owned by it.
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 — контуров: %2").arg(qs(layer.name)).arg(layer.closedContours),
            layers_);
        // The label also carries the contour count, so the plain layer name is kept apart for
        // settings() to read.
        item->setData(Qt::UserRole, qs(layer.name));
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const bool ticked = std::find(busiest.begin(), busiest.end(), layer.name) != busiest.end();
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    auto* layerBox = new QGroupBox(QStringLiteral("Слои помещений"), this);
    auto* layerLayout = new QVBoxLayout(layerBox);
    layerLayout->addWidget(layers_);
    return layerBox;
}

// The units, and the fields that the drawing cannot give.
QGroupBox* PlanImportDialog::createFields() {
    units_ = new QComboBox(this);
    units_->setObjectName(QStringLiteral("planUnits"));
    for (const PlanUnits u : kUnits) {
        units_->addItem(qs(planUnitsText(u)), static_cast<int>(u));
    }
    // Without units in the drawing millimetres are preselected, and the box stays enabled for the
    // user to change them.
    const PlanUnits shown = drawing_->units.value_or(PlanUnits::Millimetres);
    units_->setCurrentIndex(
        static_cast<int>(std::find(kUnits.begin(), kUnits.end(), shown) - kUnits.begin()));
    unitsNote_ = new QLabel(this);
    unitsNote_->setObjectName(QStringLiteral("unitsNote"));
    unitsNote_->setWordWrap(true);
    // The drawing's own units hold: it was drawn in them.
    units_->setEnabled(!drawing_->units);
    if (drawing_->units) {
        unitsNote_->setText(QStringLiteral("Единицы указаны в чертеже."));
    } else {
        unitsNote_->setText(QStringLiteral(
            "В чертеже единицы не указаны. Выберите их: чаще всего это миллиметры."));
        unitsNote_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    }
    // A default-constructed Inputs supplies the starting text of each field and the starting
    // mounting.
    const Inputs defaults;
    auto* fieldBox = new QGroupBox(QStringLiteral("Единицы и поля каждого помещения"), this);
    auto* form = new QFormLayout(fieldBox);
    form->addRow(QStringLiteral("Единицы чертежа:"), units_);
    form->addRow(unitsNote_);
    for (const RoomField& field : kRoomFields) {
        if (field.text == &Inputs::length || field.text == &Inputs::width) {
            continue;  // the contour's sides
        }
        auto* edit = new QLineEdit(qs(defaults.*field.text), this);
        // The object name is "plan" and the key with a capital first letter: a key "abc" gives
        // "planAbc". The key must not be empty, as its first character is written to.
        QString key = qs(field.key);
        key[0] = key[0].toUpper();
        edit->setObjectName(QStringLiteral("plan") + key);
        form->addRow(qs(field.label) + QLatin1Char(':'), edit);
        // Each edit is kept with its RoomField, whose member pointer tells settings() where in
        // Inputs the text belongs. Only the address is stored, so it must point into kRoomFields
        // itself, not into a copy.
        fields_.emplace_back(&field, edit);
    }
    mounting_ = new QComboBox(this);
    mounting_->setObjectName(QStringLiteral("planMounting"));
    for (const MountingName& name : kMountingNames) {
        // The mounting travels as the item's data, not as its index, so kMountingNames can be
        // reordered freely.
        mounting_->addItem(qs(name.text), static_cast<int>(name.mounting));
    }
    mounting_->setCurrentIndex(mounting_->findData(static_cast<int>(defaults.mounting)));
    form->addRow(qs(kMountingLabel) + QLatin1Char(':'), mounting_);

    return fieldBox;
}

// A snapshot by value of what the widgets show now. It reads widgets, so it must run on the
// window's thread; the copy can then go to the worker.
PlanImportSettings PlanImportDialog::settings() const {
    PlanImportSettings s;
    for (int i = 0; i < layers_->count(); ++i) {
        const QListWidgetItem* item = layers_->item(i);
        if (item->checkState() == Qt::Checked) {
            s.layers.push_back(item->data(Qt::UserRole).toString().toStdString());
        }
    }
    // A combo box with nothing chosen has the index -1, which is raised to 0, millimetres, to stay
    // inside the array.
    s.units = kUnits[static_cast<std::size_t>(std::max(0, units_->currentIndex()))];
    for (const auto& [field, edit] : fields_) {
        s.defaults.*field->text = edit->text().toStdString();
    }
    s.defaults.mounting = static_cast<Mounting>(mounting_->currentData().toInt());
    s.format = format_;
    s.existing = existing_;
    return s;
}

// Describes the source by the widgets as they stand at the call, not by the settings of the last
// finished search.
FloorPlan PlanImportDialog::plan() const {
    const PlanImportSettings s = settings();
    return FloorPlan{fileName_.toStdString(), s.units, s.layers};
}

// Drops the old result and disables the import button before the new search starts, so that rooms
// found with other settings cannot be accepted meanwhile. It runs at every keystroke in a field.
// The tables keep their earlier rows until showFound() fills them.
void PlanImportDialog::settingsChanged() {
    searching_ = true;
    found_.reset();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    summary_->setText(QStringLiteral("Идёт поиск помещений…"));
    // settings() is called here, in the capture, before the job runs, so the worker touches no
    // widget. The job's own shared pointer keeps the drawing alive for as long as it is read.
    search_.start(
        [drawing = drawing_, settings = settings()](const JobControl&) {
            return recognizeRooms(*drawing, settings);
        },
        [this](JobOutcome<PlanImport> outcome) {
            if (outcome.result) {
                showFound(*outcome.result);
                return;
            }
            // The import button stays disabled and found_ empty; changing a setting starts another
            // search.
            searching_ = false;
            summary_->setText(QStringLiteral("Недостаточно памяти, чтобы найти помещения."));
        });
}

// Ends the search that settingsChanged() began. The tables are filled before the warnings are
// marked, because fill() replaces the items that carry the colour and the tooltip.
void PlanImportDialog::showFound(const PlanImport& import) {
    searching_ = false;
    std::vector<std::array<QString, 3>> rooms;
    for (const Room& room : import.rooms) {
        rooms.push_back({qs(room.name), qs(room.inputs.length), qs(room.inputs.width)});
    }
    fill(*rooms_, rooms, 3);
    // A room too large for its units stays, in red, with the reason.
    for (const auto& [room, what] : import.warnings) {
        for (int column = 0; column < rooms_->columnCount(); ++column) {
            // A warning names its room by its place in import.rooms, which is also its row. Rooms
            // past the preview have no item: with 2000 rows shown, a warning for room 2400 finds
            // null and is skipped.
            if (QTableWidgetItem* item = rooms_->item(static_cast<int>(room), column)) {
                item->setForeground(QColor(0xb0, 0, 0));
                item->setToolTip(qs(what));
            }
        }
    }
    std::vector<std::array<QString, 3>> problems;
    for (const PlanProblem& problem : import.problems) {
        // The third cell stays empty; fill() is told to use two columns.
        problems.push_back({qs(problem.name), qs(problem.reason), {}});
    }
    fill(*problems_, problems, 2);
    summary_->setText(QStringLiteral("Помещений: %1. Не импортируется контуров: %2.")
                          .arg(import.rooms.size())
                          .arg(import.problems.size()));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!import.rooms.empty());
    // The whole import is kept, rooms beyond the preview included, and before the signal, so that
    // whoever handles roomsFound() already meets the finished state.
    found_ = import;
    Q_EMIT roomsFound();
}

}  // namespace sp
