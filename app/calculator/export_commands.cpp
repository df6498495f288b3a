// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/export_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTableView>
#include <algorithm>

#include "app/calculator/plan_picture.h"
#include "app/shared/file_jobs.h"
#include "app/shared/file_output.h"
#include "core/calculation.h"
#include "model/table_text.h"
#include "qt/plan_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Puts the shown plan, the table and the report on the clipboard, into files or onto paper. The
// constructor builds the actions and both context menus, update() enables them from what source_()
// returns, and each handler checks its own action before it works. Saving and printing also refuse
// to start while files_ is busy, then ask in a dialog and hand files_ a lambda. Those lambdas
// capture copies by value, so a running job reads neither the widgets nor the calculation that the
// window goes on changing.
const QString kPng = QStringLiteral("Изображение PNG (*.png)");
const QString kSvg = QStringLiteral("Рисунок SVG (*.svg)");
const QString kPdf = QStringLiteral("Документ PDF (*.pdf)");
const QString kDxf = QStringLiteral("Чертёж DXF (*.dxf)");

// The plan's file types that this build writes, in the dialog's order, and
// the format of each.
const QList<PlanFormat>& planTypeFormats() {
    // Has to match planTypes() position for position, because doSavePlan() uses the chosen
    // filter's position there to pick a format here. Position 1, for example, is SVG in both lists
    // when SVG plans are built in and PDF in both when they are not.
    static const QList<PlanFormat> formats =
        kSvgPlans ? QList{PlanFormat::Png, PlanFormat::Svg, PlanFormat::Pdf, PlanFormat::Dxf}
                  : QList{PlanFormat::Png, PlanFormat::Pdf, PlanFormat::Dxf};
    return formats;
}

QStringList planTypes() {
    return kSvgPlans ? QStringList{kPng, kSvg, kPdf, kDxf} : QStringList{kPng, kPdf, kDxf};
}

}  // namespace

ExportCommands::ExportCommands(QWidget& window, PlanPicture& plan, QTableView& table,
                               std::function<Source()> source)
    : QObject(&window),
      window_(window),
      plan_(plan),
      table_(table),
      source_(std::move(source)),
      dialogs_(window),
      files_(new FileJobs(window)) {
    // Ctrl+C copies what has the focus: the plan once it is clicked, the
    // table, or a field's text as always.
    plan_.setFocusPolicy(Qt::ClickFocus);
    // Both copy actions claim the same key, so each is limited to its own widget. With window-wide
    // shortcuts Qt would find the key ambiguous and trigger neither.
    copyPlan_ = makeAction(QStringLiteral("Копировать изображение"), QKeySequence::Copy, plan_,
                           Qt::WidgetShortcut, &ExportCommands::doCopyPlan);
    copyTable_ = makeAction(QStringLiteral("Копировать таблицу"), QKeySequence::Copy, table_,
                            Qt::WidgetShortcut, &ExportCommands::doCopyTable);
    savePlan_ = makeAction(QStringLiteral("Сохранить план…"), QKeySequence::Save, window_,
                           Qt::WindowShortcut, &ExportCommands::doSavePlan);
    saveTable_ = makeAction(QStringLiteral("Сохранить таблицу…"), QKeySequence(), table_,
                            Qt::WidgetShortcut, &ExportCommands::doSaveTable);
    print_ = makeAction(QStringLiteral("Печать…"), QKeySequence::Print, window_, Qt::WindowShortcut,
                        &ExportCommands::doPrint);
    saveReport_ = makeAction(QStringLiteral("Сохранить отчёт PDF…"), QKeySequence(), window_,
                             Qt::WindowShortcut, &ExportCommands::doSaveReport);

    planMenu_ = new QMenu(&plan_);
    planMenu_->addAction(copyPlan_);
    planMenu_->addAction(savePlan_);
    planMenu_->addSeparator();
    planMenu_->addAction(print_);
    planMenu_->addAction(saveReport_);
    tableMenu_ = new QMenu(&table_);
    tableMenu_->addAction(copyTable_);
    tableMenu_->addAction(saveTable_);
    tableMenu_->addSeparator();
    // The same two actions stand in both menus, so update() enables or disables them in both
    // places at once.
    tableMenu_->addAction(print_);
    tableMenu_->addAction(saveReport_);

    // A menu is a window of its own and does not inherit its parent's font, so the font is handed
    // over here. It is read once: a later change of the window's font does not reach the menus
    // through this code.
    planMenu_->setFont(window_.font());
    tableMenu_->setFont(window_.font());
    plan_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&plan_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { planMenu_->popup(plan_.mapToGlobal(at)); });
    table_.setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, not the widget's. Mapping
    // from the table itself would shift the menu by the size of the headers.
    connect(&table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { tableMenu_->popup(table_.viewport()->mapToGlobal(at)); });
}

// The action is both owned by owner and added to it: a shortcut is heard only through a widget
// that holds the action, and context then decides how far from that widget the key works.
QAction* ExportCommands::makeAction(const QString& text, const QKeySequence& shortcut,
                                    QWidget& owner, Qt::ShortcutContext context,
                                    void (ExportCommands::*handler)()) {
    auto* action = new QAction(text, &owner);
    action->setShortcut(shortcut);
    action->setShortcutContext(context);
    action->setShortcutVisibleInContextMenu(true);
    owner.addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void ExportCommands::update() {
    const Source now = source_();
    // The order matters: calc may be null in a source that is not valid, so valid is tested before
    // calc is followed. Printing and the report need only a valid run, so they stay available when
    // no layout was drawn.
    const bool layout = now.valid && now.calc->drawn();
    copyPlan_->setEnabled(layout);
    savePlan_->setEnabled(layout);
    copyTable_->setEnabled(layout);
    saveTable_->setEnabled(layout);
    print_->setEnabled(now.valid);
    saveReport_->setEnabled(now.valid);
}

void ExportCommands::doCopyPlan() {
    if (!copyPlan_->isEnabled()) {
        return;
    }
    // Takes picture(), not shownPicture(), so the clipboard gets the plan in its own pixels even
    // when the screen shows a denser drawing. The overlay is left out as well.
    QGuiApplication::clipboard()->setImage(plan_.picture());
}

void ExportCommands::doCopyTable() {
    if (!copyTable_->isEnabled()) {
        return;
    }
    const Source now = source_();
    // The clipboard takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(tableTabText(now.calc->table())));
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExportCommands::doSavePlan() {
    if (!savePlan_->isEnabled() || files_->busy()) {
        return;
    }
    const auto chosen = dialogs_.savePath(QStringLiteral("Сохранить план"), planTypes(),
                                          QStringLiteral("План помещения"));
    if (!chosen) {
        return;
    }
    // A known extension decides; a name without one takes the chosen type.
    std::optional<PlanFormat> format = planFormatOf(chosen->path);
    if (!format || (*format == PlanFormat::Svg && !kSvgPlans)) {
        const QList<PlanFormat>& formats = planTypeFormats();
        // The filter is a position in the dialog's list, clamped so that at() stays in range. With
        // the three formats of a build without SVG, -1 becomes 0 (PNG) and 3 becomes 2 (DXF).
        format = formats.at(std::clamp<qsizetype>(chosen->filter, 0, formats.size() - 1));
    }
    // The source and the picture are captured after the dialog has closed, so the file holds what
    // the window shows at that moment.
    files_->save(chosen->path, {QStringLiteral("Запись плана…")},
                 [format = *format, copy = copyOf(source_()),
                  picture = plan_.picture()](const JobControl&) -> FileContent {
                     // The PlanSource carries bare pointers into copy, so it is built here from
                     // the lambda's own copy. One made outside and captured would point into an
                     // object that is gone when the job runs.
                     const PlanSource source = copy.source();
                     switch (format) {
                         case PlanFormat::Svg:
#if SP_SVG_PLANS
                             return planSvg(source);
#else
                             break;
#endif
                         case PlanFormat::Pdf:
                             return planPdf(source);
                         case PlanFormat::Dxf:
                             return planDxfFile(source.calc);
                         // PNG leaves the switch and is encoded below from the captured picture,
                         // while the other formats are made from the copied calculation.
                         case PlanFormat::Png:
                             break;
                     }
                     return planPng(picture);
                 });
}

void ExportCommands::doSaveTable() {
    if (!saveTable_->isEnabled() || files_->busy()) {
        return;
    }
    const auto chosen =
        dialogs_.savePath(QStringLiteral("Сохранить таблицу"), {kCsvFileType, kXlsxFileType},
                          QStringLiteral("Координаты оповещателей"));
    if (!chosen) {
        return;
    }
    // Follows the order of the file types given to the dialog: 0 is CSV, 1 is XLSX. A known
    // extension wins over it, so the filter counts only when tableFormatOf() finds no format in
    // the path.
    static constexpr TableFormat kByFilter[] = {TableFormat::Csv, TableFormat::Xlsx};
    const TableFormat format =
        tableFormatOf(chosen->path).value_or(kByFilter[std::clamp(chosen->filter, 0, 1)]);
    files_->save(chosen->path, {QStringLiteral("Запись таблицы…")},
                 [format, copy = copyOf(source_()),
                  date = QDate::currentDate()](const JobControl&) -> FileContent {
                     if (format == TableFormat::Xlsx) {
                         return tableXlsxFile(copy.source(), date);
                     }
                     return tableCsvFile(*copy.calc);
                 });
}

void ExportCommands::doSaveReport() {
    if (!saveReport_->isEnabled() || files_->busy()) {
        return;
    }
    const auto chosen = dialogs_.savePath(QStringLiteral("Сохранить отчёт"), {kPdf},
                                          QStringLiteral("Отчёт о расчёте оповещателей"));
    if (!chosen) {
        return;
    }
    // Gathered after the path is chosen, because this step may wait for the economical section. An
    // empty result ends the command before any job is started.
    const std::optional<SourceCopy> copy = reportCopy();
    if (!copy) {
        return;
    }
    files_->save(chosen->path, {QStringLiteral("Запись отчёта…")},
                 [copy = *copy, date = QDate::currentDate()](const JobControl& control) {
                     return FileContent(reportPdf(copy.source(), date, control.work()));
                 });
}

// Copies the shown calculation, so now.calc must not be null. The economical section, the room's
// name and the project's details stay empty here; reportCopy() fills them for the report. The
// calculation sits behind a shared pointer, so copying the result into a lambda does not duplicate
// it again.
ExportCommands::SourceCopy ExportCommands::copyOf(const Source& now) const {
    SourceCopy copy;
    copy.inputs = now.inputs;
    copy.calc = std::make_shared<const Calculation>(*now.calc);
    return copy;
}

// Tells two kinds of nothing apart: an empty optional from the section means the wait was
// cancelled and ends the report, while a null pointer inside it gives a report without that
// section. With no reportSection_ set, the latter applies.
std::optional<ExportCommands::SourceCopy> ExportCommands::reportCopy() {
    // The economical section, waited for (the user may cancel the wait).
    const std::optional<const Calculation*> economical =
        reportSection_ ? reportSection_(window_) : std::optional<const Calculation*>(nullptr);
    // Read after the wait, since the window's fields may have changed meanwhile; a source fetched
    // earlier could be stale.
    const Source now = source_();
    if (!economical || !now.valid) {
        return std::nullopt;  // cancelled, or the wait ended in a field that is no number
    }
    SourceCopy copy;
    copy.inputs = now.inputs;
    // With the alternative on, calc is the alternative, so preferring run keeps the report's main
    // part on the run's own layout. The alternative goes in separately below.
    copy.calc = std::make_shared<const Calculation>(now.run != nullptr ? *now.run : *now.calc);
    if (*economical != nullptr) {
        copy.economical = std::make_shared<const Calculation>(**economical);
    }
    if (projectRoom_) {
        copy.roomName = projectRoom_->name;
        copy.details = projectRoom_->details;
    }
    return copy;
}

void ExportCommands::doPrint() {
    if (!print_->isEnabled() || files_->busy()) {
        return;
    }
    // Unlike in saving, the copy comes before the dialog, because the printer's title is taken
    // from the report's content.
    const std::optional<SourceCopy> copy = reportCopy();
    if (!copy) {
        return;
    }
    // Shared, so that the printer can live on with the job after this function has returned.
    std::shared_ptr<QPrinter> printer =
        reportPrinter(qs(reportContent(copy->inputs, *copy->calc).title));
    if (!dialogs_.printer(*printer, QStringLiteral("Печать отчёта"))) {
        return;
    }
    files_->print(
        printer, {QStringLiteral("Печать отчёта…")},
        [copy = *copy, date = QDate::currentDate()](QPrinter& device, const JobControl& control) {
            return paintReport(device, copy.source(), date, control.work());
        });
}

}  // namespace sp
