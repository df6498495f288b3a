// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/tform3.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "app/calculator/coverage_view.h"
#include "app/calculator/economical_view.h"
#include "app/calculator/export_commands.h"
#include "app/calculator/fixed_cell_delegate.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/project_link.h"
#include "app/calculator/result_table_model.h"
#include "app/shared/file_output.h"
#include "app/shared/help_window.h"
#include "core/room_fields.h"
#include "qt/utf8_text.h"
#include "ui_tform3.h"

namespace sp {

namespace {

constexpr int kClientWidth = 918;
constexpr int kClientHeight = 798;
// A window frame as common desktops draw it, for the fit before the window
// is shown and its own frame known.
constexpr int kAssumedTitleBar = 32;
constexpr int kAssumedBorder = 4;
// Below this the fields and the status line no longer show together.
constexpr QSize kSmallestClient(480, 320);
constexpr int kTableRowHeight = 24;
constexpr std::array<int, 3> kTableColumnWidths = {64, 120, 106};

// What the keystroke filter makes of one typed text.
enum class Keystroke { Pass, Comma, Refuse };

Keystroke classify(const QString& typed, const QString& fieldText) {
    if (typed.size() != 1) {
        return Keystroke::Refuse;
    }
    const char16_t c = typed.front().unicode();
    if ((c >= u'0' && c <= u'9') || c == u'\b' || c == u'=') {
        return Keystroke::Pass;
    }
    if (c == u'.' || c == u',') {
        // The whole text counts, a selection that the keystroke would replace
        // included.
        return fieldText.contains(u',') ? Keystroke::Refuse : Keystroke::Comma;
    }
    return Keystroke::Refuse;
}

}  // namespace

TForm3::TForm3(NumberFormat format, const std::optional<Inputs>& start, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TForm3>()),
      canvas_(kPlanWidth, kPlanHeight),
      calc_(std::move(format), canvas_) {
    setUpClientArea();
    setUpControls();
    if (start) {
        setFieldTexts(*start);
    }
    // The texts are in place before the handlers are attached, so the first
    // run is the one that FormCreate starts.
    connectHandlers();
    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::setUpClientArea() {
    // The layout's controls sit in a client area of the designed size, which
    // a scroll area holds: on a screen that has room for it, the window is
    // exactly that area; on a smaller one, the window fits the screen and the
    // area scrolls.
    client_ = new QWidget;
    ui->setupUi(client_);
    setObjectName(client_->objectName());
    setWindowTitle(client_->windowTitle());
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(kClientWidth, kClientHeight);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("clientScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setWidget(client_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
}

void TForm3::fitScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    const QRect available = shownOn->availableGeometry();
    // The frame is known once the window is shown; before, the title bar and
    // borders are taken as a common desktop draws them.
    QSize frame = frameGeometry().size() - size();
    if (!isVisible() || !frame.isValid() || frame.isEmpty()) {
        frame = QSize(2 * kAssumedBorder, kAssumedTitleBar + kAssumedBorder);
    }
    const QSize room = available.size() - frame;
    const QSize designed(kClientWidth, kClientHeight);
    if (room.width() >= designed.width() && room.height() >= designed.height()) {
        setMinimumSize(designed);
        setMaximumSize(designed);
        resize(designed);
        return;
    }
    // Smaller than the designed area: as large as the screen allows, never
    // larger than the area with its scroll bars, and resizable within that.
    // The scroll bar of the side that scrolls takes its width from the other
    // side, which is given it, so that only one side scrolls where the screen
    // has room for that.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const QSize withBars = designed + QSize(bar, bar);
    setMinimumSize(kSmallestClient);
    setMaximumSize(withBars);
    QSize size = designed.boundedTo(room);
    if (size.height() < designed.height()) {
        size.setWidth(std::min(designed.width() + bar, room.width()));
    }
    if (size.width() < designed.width()) {
        size.setHeight(std::min(designed.height() + bar, room.height()));
    }
    resize(size.expandedTo(kSmallestClient));
    if (isVisible()) {
        // Brought back inside the screen where it stands out of it.
        QRect placed = frameGeometry();
        placed.moveLeft(
            std::clamp(placed.left(), available.left(),
                       std::max(available.left(), available.right() + 1 - placed.width())));
        placed.moveTop(
            std::clamp(placed.top(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - placed.height())));
        move(placed.topLeft());
    }
}

void TForm3::setUpControls() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    fitScreen();

    // Every control gets the font of its own: under an application style
    // sheet, controls that the sheet styles stop inheriting their parent's.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setFont(tahoma);
    }
    QFont bold = tahoma;
    bold.setBold(true);
    ui->Label6->setFont(bold);
    QFont notice(QStringLiteral("Times New Roman"));
    notice.setPixelSize(15);
    notice.setBold(true);
    ui->Label40->setFont(notice);
    // The notice's wording is ours; the label fits it as it stands.
    ui->Label40->adjustSize();
    ui->Label40->raise();
    // The project's link mirrors the help's in the other corner.
    ui->ProjectLabel->setFont(notice);
    ui->ProjectLabel->adjustSize();
    ui->ProjectLabel->raise();

    potolok_ = new QButtonGroup(this);
    potolok_->addButton(ui->PotolokItem0, static_cast<int>(Mounting::Ceiling));
    potolok_->addButton(ui->PotolokItem1, static_cast<int>(Mounting::Wall));

    model_ = std::make_unique<ResultTableModel>(calc_.table());
    ui->Tab->setModel(model_.get());
    QHeaderView* header = ui->Tab->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setFixedHeight(kTableRowHeight);
    for (int column = 0; column < static_cast<int>(kTableColumnWidths.size()); ++column) {
        header->resizeSection(column, kTableColumnWidths[static_cast<std::size_t>(column)]);
    }
    QHeaderView* rows = ui->Tab->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kTableRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    ui->Tab->setItemDelegateForColumn(0, new FixedCellDelegate(*header, ui->Tab));

    displayed_ = &calc_;
    exports_ = new ExportCommands(*this, *ui->Image1, *ui->Tab, [this] {
        // Before the first run, and while the alternative of the room before
        // is held on show, there is nothing to export.
        const bool current = economical_ != nullptr && economical_->current();
        return ExportCommands::Source{fieldInputs(), displayed_, &calc_, runValid_ && current};
    });
    coverage_ = new CoverageView(*ui->Image1, exports_->planMenu(), calc_);
    economical_ = new EconomicalView(*this, exports_->planMenu(), exports_->tableMenu(), calc_);
    projectLink_ = new ProjectLink(*this, *ui->ProjectLabel, exports_->planMenu(),
                                   exports_->tableMenu(), [this] { return fieldInputs(); });
    exports_->setReportSection([this](QWidget& parent) { return economical_->forReport(parent); });

    searchProgress_ = new QProgressBar(client_);
    searchProgress_->setRange(0, 100);
    searchProgress_->setTextVisible(false);
    searchProgress_->setFixedSize(120, 14);
    searchCancel_ = new QPushButton(QStringLiteral("Отменить поиск"), client_);
    searchCancel_->setFont(font());
    searchCancel_->adjustSize();
    searchCancel_->setToolTip(
        QStringLiteral("Остановить поиск экономного варианта и выключить его"));
    searchProgress_->hide();
    searchCancel_->hide();

    for (QLineEdit* field : fields()) {
        // Typed characters must arrive as key events, where the filter sees
        // them; an input method would commit text past it.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
}

void TForm3::setFieldTexts(const Inputs& texts) {
    const auto edits = fields();
    static_assert(std::tuple_size_v<decltype(edits)> == kRoomFields.size());
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        edits[i]->setText(QString::fromStdString(texts.*kRoomFields[i].text));
    }
    potolok_->button(static_cast<int>(texts.mounting))->setChecked(true);
}

void TForm3::loadRoom(const Inputs& inputs) {
    {
        // One run for the whole room, not one for each field that changes.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (QLineEdit* field : fields()) {
            quiet.push_back(std::make_unique<QSignalBlocker>(field));
        }
        quiet.push_back(std::make_unique<QSignalBlocker>(potolok_));
        setFieldTexts(inputs);
        outline_ = inputs.outline;
        showShape();
    }
    Raschet();
}

void TForm3::dropShape() {
    if (outline_.empty()) {
        return;
    }
    outline_.clear();
    showShape();
    Raschet();
}

void TForm3::showShape() {
    const bool shaped = !outline_.empty();
    for (QLineEdit* side : {ui->aP, ui->bP}) {
        side->setReadOnly(shaped);
        side->setToolTip(shaped ? QStringLiteral("Форма помещения взята с плана этажа: длина и "
                                                 "ширина — стороны прямоугольника вокруг его "
                                                 "контура, они меняются только на плане")
                                : QString());
    }
}

void TForm3::connectHandlers() {
    for (QLineEdit* field : fields()) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] {
            Raschet();
            Q_EMIT inputsEdited(fieldInputs());
        });
    }
    // Toggling raises one signal for the item left and one for the item
    // chosen; only a change of the selection runs the calculation.
    connect(potolok_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            PotolokClick();
            Q_EMIT inputsEdited(fieldInputs());
        }
    });
    ui->Label40->installEventFilter(this);
    ui->ProjectLabel->installEventFilter(this);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { Label40Click(); });
    connect(economical_, &EconomicalView::changed, this, [this] { showOutputs(); });
    // Progress moves the status line on, and nothing else: the plan, the
    // table and the coverage overlay stay as they are.
    connect(economical_, &EconomicalView::progressed, this, [this] { showSearch(); });
    connect(searchCancel_, &QPushButton::clicked, economical_, &EconomicalView::cancelSearch);
}

std::array<QLineEdit*, 6> TForm3::fields() const {
    // In the order of kRoomFields.
    return {ui->aP, ui->bP, ui->cP, ui->sP, ui->EP0, ui->EP90};
}

Inputs TForm3::fieldInputs() const {
    Inputs in;
    const auto edits = fields();
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        in.*kRoomFields[i].text = edits[i]->text().toStdString();
    }
    in.mounting = potolok_->checkedId() == static_cast<int>(Mounting::Ceiling) ? Mounting::Ceiling
                                                                               : Mounting::Wall;
    in.outline = outline_;
    return in;
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* field : fields()) {
            if (watched == field) {
                return ChisloKeyPress(*field, static_cast<const QKeyEvent&>(*event));
            }
        }
    }
    if (watched == ui->Label40 && event->type() == QEvent::MouseButtonRelease) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton &&
            ui->Label40->rect().contains(mouse.position().toPoint())) {
            Label40Click();
            return true;
        }
    }
    if (watched == ui->ProjectLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton &&
            ui->ProjectLabel->rect().contains(mouse.position().toPoint())) {
            projectLink_->linkClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!screenWatched_ && windowHandle() != nullptr) {
        screenWatched_ = true;
        // Another screen may have another size and another pixel ratio.
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            fitScreen();
            showOutputs();
        });
    }
    fitScreen();
}

QImage TForm3::pictureForScreen(const Calculation& shown) {
    const double ratio = ui->Image1->devicePixelRatioF();
    if (ratio <= 1.0 || !shown.drawn()) {
        screenCanvas_.reset();
        return QImage();
    }
    if (!screenCanvas_ || screenRatio_ != ratio) {
        screenCanvas_ = std::make_unique<QImageCanvas>(kPlanWidth, kPlanHeight, ratio);
        screenRatio_ = ratio;
    }
    shown.drawOn(*screenCanvas_);
    return screenCanvas_->image();
}

void TForm3::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activatedOnce_) {
        activatedOnce_ = true;
        FormActivate();
    }
    QWidget::changeEvent(event);
}

void TForm3::FormCreate() {
    // The table's header was written when the calculation was made.
    Raschet();
}

void TForm3::FormActivate() {
    ui->aP->setFocus(Qt::ActiveWindowFocusReason);
}

bool TForm3::ChisloKeyPress(QLineEdit& Sender, const QKeyEvent& Key) {
    // These keys carry control characters but are no typing: Tab moves the
    // focus, Delete deletes.
    switch (Key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            break;
    }
    const QString typed = Key.text();
    if (typed.isEmpty() || Sender.isReadOnly()) {
        return false;  // arrows, Home, End and the like; a field that takes no typing
    }
    switch (classify(typed, Sender.text())) {
        case Keystroke::Pass:
            return false;
        case Keystroke::Comma:
            Sender.insert(QStringLiteral(","));
            return true;
        case Keystroke::Refuse:
            return true;
    }
    return true;
}

void TForm3::PotolokClick() {
    Raschet();
}

void TForm3::Label40Click() {
    // The help page opens in the program's own viewer: a desktop without a
    // browser would otherwise leave the click without an answer.
    showHelp(*this);
}

void TForm3::Raschet() {
    // No repaint of the wait text before the run: a run of a few hundred
    // sounders ends within a frame, and painting the wait text first would
    // paint every keystroke twice and flash the picture empty. The outputs change
    // once, to the run's result; the status line keeps the wait text when a
    // field is no number. Letting go of the picture first spares the canvas a
    // copy of the image that it would otherwise share while drawing anew.
    // While the economical alternative is on show, the run changes nothing
    // of what is shown until its own alternative is found.
    const bool runShown = displayed_ == &calc_;
    if (runShown) {
        ui->Image1->clear();
        model_->beginTableChange();
    }
    std::optional<RunOutcome> outcome;
    try {
        outcome = calc_.Raschet(fieldInputs());
    } catch (const std::bad_alloc&) {
        // The core reports everything else as values; running out of memory
        // while writing a hundred thousand rows is the one way it can throw,
        // and no exception may reach Qt's event loop.
    }
    if (runShown) {
        model_->endTableChange();
    }
    outOfMemory_ = !outcome;
    runValid_ = outcome && outcome->kind != RunOutcome::Kind::ConversionError;
    economical_->runChanged();
    showOutputs();
    if (!outcome) {
        showErrorBox(QStringLiteral("Недостаточно памяти для расчёта."));
        return;
    }
    if (outcome->kind == RunOutcome::Kind::ConversionError) {
        showErrorBox(QString::fromStdString(outcome->error));
    }
}

void TForm3::showOutputs() {
    const Calculation& shown = economical_->shown();
    const bool alternative = &shown != &calc_;
    // A run has reset the table already when it was shown; an alternative
    // is new whenever it is told of.
    if (displayed_ != &shown || (alternative && economical_->current())) {
        model_->showTable(shown.table());
    }
    displayed_ = &shown;
    if (!shown.drawn()) {
        ui->Image1->clear();
    } else {
        ui->Image1->setPicture(alternative ? economical_->picture() : canvas_.image(),
                               pictureForScreen(shown));
    }
    showSearch();
    exports_->update();
    coverage_->show(shown);
}

void TForm3::showSearch() {
    QString status;
    if (&economical_->shown() != &calc_) {
        status = QString::fromStdString(economical_->shown().status());
    } else if (economical_->searching()) {
        status = economical_->searchStatus();
    } else {
        status = outOfMemory_ ? qs(kWaitText) : QString::fromStdString(calc_.status());
    }
    ui->Label6->setText(status);
    ui->Label6->adjustSize();
    const bool searching = economical_->searching();
    if (searching) {
        const QRect line = ui->Label6->geometry();
        const int centre = line.center().y();
        searchProgress_->move(line.right() + 12, centre - searchProgress_->height() / 2);
        searchProgress_->setValue(economical_->progressPercent());
        searchCancel_->move(searchProgress_->geometry().right() + 10,
                            centre - searchCancel_->height() / 2);
    }
    searchProgress_->setVisible(searching);
    searchCancel_->setVisible(searching);
}

void TForm3::showErrorBox(const QString& text) {
    // Before the window is shown the box stands on its own.
    QMessageBox::critical(isVisible() ? this : nullptr, kErrorTitle, text);
}

}  // namespace sp
