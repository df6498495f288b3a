// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export_commands.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>

#include "app/file_dialogs.h"
#include "app/plan_picture.h"
#include "core/calculation.h"
#include "model/table_text.h"
#include "qt/plan_export.h"

namespace sp {

namespace {

// Puts a window's calculation out to the clipboard, to files and to a printer, through actions
// that the context menus of the plan and the table offer. The constructor builds the actions and
// menus, and update() enables them by what source_ returns at that moment, so it has to run again
// whenever that changes. Each handler first checks its action's enabled state and, where it needs
// the calculation, asks source_ for it anew instead of keeping one. Files pass through pathFor(),
// which remembers the folder, and then save(), which renders, writes and reports an error.
const QString kPng = QStringLiteral("Изображение PNG (*.png)");
const QString kSvg = QStringLiteral("Рисунок SVG (*.svg)");
const QString kPdf = QStringLiteral("Документ PDF (*.pdf)");
const QString kDxf = QStringLiteral("Чертёж DXF (*.dxf)");

// The usual choosePath_. The base name comes without an extension, and the save dialog adds the
// suffix of the chosen type; the index of that type goes back with the path, for the handlers to
// pick a format by.
std::optional<ExportCommands::SavePath> askForPath(QWidget& parent,
                                                   const ExportCommands::SaveRequest& request,
                                                   const QDir& folder) {
    const auto chosen =
        askSaveFile(parent, request.title, request.filters, folder.filePath(request.baseName));
    if (!chosen) {
        return std::nullopt;
    }
    return ExportCommands::SavePath{chosen->path, chosen->filter};
}

// The usual choosePrinter_. The dialog puts the user's choices into the caller's printer itself,
// so only acceptance has to be returned.
bool askForPrinter(QWidget& parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, &parent);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

ExportCommands::ExportCommands(QWidget& window, PlanPicture& plan, QTableView& table,
                               std::function<Source()> source)
    : QObject(&window),
      window_(window),
      plan_(plan),
      table_(table),
      source_(std::move(source)),
      choosePath_([this](QWidget& parent, const SaveRequest& request) {
          // lastFolder_ is read when a path is asked for, not when the function is stored, so each
          // dialog starts in the folder that pathFor() noted last.
          return askForPath(parent, request, lastFolder_);
      }),
      choosePrinter_(askForPrinter),
      lastFolder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
    // Ctrl+C copies what has the focus: the plan once it is clicked, the
    // table, or a field's text as always.
    plan_.setFocusPolicy(Qt::ClickFocus);
    copyPlan_ = makeAction(QStringLiteral("Копировать изображение"), QKeySequence::Copy, plan_,
                           Qt::WidgetShortcut, &ExportCommands::doCopyPlan);
    // The same key as copyPlan_. Widget contexts on two different owners keep the keys apart; with
    // a window-wide context on both, Qt would find Ctrl+C ambiguous and trigger neither.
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
    // The same action objects go into both menus, so one setEnabled() in update() serves the two.
    planMenu_->addAction(print_);
    planMenu_->addAction(saveReport_);
    tableMenu_ = new QMenu(&table_);
    tableMenu_->addAction(copyTable_);
    tableMenu_->addAction(saveTable_);
    tableMenu_->addSeparator();
    tableMenu_->addAction(print_);
    tableMenu_->addAction(saveReport_);

    // A menu is a window of its own and does not take its parent's font by itself. The font is
    // copied here, so a later change of the window's font has to be set on the menus again.
    planMenu_->setFont(window_.font());
    tableMenu_->setFont(window_.font());
    plan_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&plan_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { planMenu_->popup(plan_.mapToGlobal(at)); });
    table_.setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as the table gives this position in its viewport's coordinates, unlike
    // the plan above; mapped from the table itself, the menu would open off by the size of the
    // headers.
    connect(&table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { tableMenu_->popup(table_.viewport()->mapToGlobal(at)); });
}

// Makes an action that belongs to owner and calls handler on this object. The context decides
// where the shortcut works: with the focus on owner, or anywhere in its window.
QAction* ExportCommands::makeAction(const QString& text, const QKeySequence& shortcut,
                                    QWidget& owner, Qt::ShortcutContext context,
                                    void (ExportCommands::*handler)()) {
    auto* action = new QAction(text, &owner);
    action->setShortcut(shortcut);
    action->setShortcutContext(context);
    action->setShortcutVisibleInContextMenu(true);
    // Being the action's parent is not enough: Qt heeds a shortcut only once its action has been
    // added to a widget.
    owner.addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void ExportCommands::update() {
    const Source now = source_();
    // calc is looked at only when the source is valid. A valid calculation with nothing drawn
    // leaves the plan and table actions off while printing and the PDF report stay on.
    const bool layout = now.valid && now.calc->drawn();
    copyPlan_->setEnabled(layout);
    savePlan_->setEnabled(layout);
    copyTable_->setEnabled(layout);
    saveTable_->setEnabled(layout);
    print_->setEnabled(now.valid);
    saveReport_->setEnabled(now.valid);
}

// Cancelling leaves lastFolder_ as it was. The folder is noted before anything is written, so it
// is kept even when the writing then fails.
std::optional<ExportCommands::SavePath> ExportCommands::pathFor(const SaveRequest& request) {
    auto chosen = choosePath_(window_, request);
    if (chosen) {
        lastFolder_ = QFileInfo(chosen->path).absoluteDir();
    }
    return chosen;
}

// render is called here, not by the handlers, so that the wait cursor covers the drawing too. It
// has run by the time save() returns, which is why the handlers may capture their locals by
// reference.
void ExportCommands::save(const QString& path, const std::function<FileContent()>& render) {
    std::optional<QString> error;
    {
        // The wait cursor while a long layout is drawn and written, not over
        // the box that may follow.
        BusyCursor busy;
        error = writeFileAtomically(path, render());
    }
    if (error) {
        QMessageBox::critical(&window_, QStringLiteral("Ошибка"), *error);
    }
}

// The check holds a direct call to the same rule as the menu; the other handlers begin alike, and
// those that read now.calc rely on it.
void ExportCommands::doCopyPlan() {
    if (!copyPlan_->isEnabled()) {
        return;
    }
    QGuiApplication::clipboard()->setImage(plan_.picture());
}

void ExportCommands::doCopyTable() {
    if (!copyTable_->isEnabled()) {
        return;
    }
    const Source now = source_();
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(tableTabText(now.calc->table())));
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExportCommands::doSavePlan() {
    if (!savePlan_->isEnabled()) {
        return;
    }
    const auto chosen = pathFor({QStringLiteral("Сохранить план"),
                                 {kPng, kSvg, kPdf, kDxf},
                                 QStringLiteral("План помещения")});
    if (!chosen) {
        return;
    }
    // A known extension decides; a name without one takes the chosen type.
    static constexpr PlanFormat kByFilter[] = {PlanFormat::Png, PlanFormat::Svg, PlanFormat::Pdf,
                                               PlanFormat::Dxf};
    // kByFilter has to keep the order of the types offered above: a name without a known
    // extension, saved as type 2, takes kByFilter[2], Pdf. The clamp keeps the index within the
    // four entries, so 7 would become 3, Dxf.
    const PlanFormat format =
        planFormatOf(chosen->path).value_or(kByFilter[std::clamp(chosen->filter, 0, 3)]);
    const Source now = source_();
    const PlanSource source{now.inputs, *now.calc};
    save(chosen->path, [&]() -> FileContent {
        switch (format) {
            case PlanFormat::Svg:
                return planSvg(source);
            case PlanFormat::Pdf:
                return planPdf(source);
            case PlanFormat::Dxf:
                return planDxfFile(source.calc);
            // PNG leaves the switch for the return below: it saves the picture that the plan
            // widget holds, the one doCopyPlan() copies, while the other formats are drawn anew
            // from the calculation.
            case PlanFormat::Png:
                break;
        }
        return planPng(plan_.picture());
    });
}

void ExportCommands::doSaveTable() {
    if (!saveTable_->isEnabled()) {
        return;
    }
    const auto chosen = pathFor({QStringLiteral("Сохранить таблицу"),
                                 {kCsvFileType, kXlsxFileType},
                                 QStringLiteral("Координаты оповещателей")});
    if (!chosen) {
        return;
    }
    static constexpr TableFormat kByFilter[] = {TableFormat::Csv, TableFormat::Xlsx};
    // The same rule as for the plan, with two types: index 1 and no known extension give Xlsx.
    const TableFormat format =
        tableFormatOf(chosen->path).value_or(kByFilter[std::clamp(chosen->filter, 0, 1)]);
    const Source now = source_();
    save(chosen->path, [&]() -> FileContent {
        if (format == TableFormat::Xlsx) {
            return tableXlsxFile(PlanSource{now.inputs, *now.calc}, QDate::currentDate());
        }
        return tableCsvFile(*now.calc);
    });
}

void ExportCommands::doSaveReport() {
    if (!saveReport_->isEnabled()) {
        return;
    }
    const auto chosen = pathFor({QStringLiteral("Сохранить отчёт"),
                                 {kPdf},
                                 QStringLiteral("Отчёт о расчёте оповещателей")});
    if (!chosen) {
        return;
    }
    // Two levels of nothing: no value means that the report is called off, a null pointer inside
    // means a report without the economical section.
    const std::optional<const Calculation*> economical = reportSection();
    if (!economical) {
        return;
    }
    // Asked for only after reportSection(), which may wait while the inputs change; an earlier
    // copy could be out of date.
    const Source now = source_();
    if (!now.valid) {
        return;  // the wait for the section ended in a field that is no number
    }
    // The report is about run when the source has one, even though the plan and table commands put
    // out calc.
    const Calculation& run = now.run != nullptr ? *now.run : *now.calc;
    save(chosen->path, [&]() -> FileContent {
        return reportPdf(reportSource(now, run, *economical), QDate::currentDate());
    });
}

// details points into projectRoom_ instead of copying it, so the result must be used before
// projectRoom_ changes; both callers hand it straight to the painting. Without a project room, the
// name and details keep their defaults.
PlanSource ExportCommands::reportSource(const Source& now, const Calculation& run,
                                        const Calculation* economical) const {
    PlanSource source{now.inputs, run, economical};
    if (projectRoom_) {
        source.roomName = projectRoom_->name;
        source.details = &projectRoom_->details;
    }
    return source;
}

std::optional<const Calculation*> ExportCommands::reportSection() {
    if (!reportSection_) {
        // This is a value that holds a null pointer, not an empty optional: the callers go on,
        // without the section.
        return nullptr;
    }
    return reportSection_(window_);
}

void ExportCommands::doPrint() {
    if (!print_->isEnabled()) {
        return;
    }
    const std::optional<const Calculation*> economical = reportSection();
    if (!economical) {
        return;
    }
    const Source now = source_();
    if (!now.valid) {
        return;
    }
    const Calculation& run = now.run != nullptr ? *now.run : *now.calc;
    // Set before the dialog, so that A4 portrait is what the user starts from and may change.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString::fromStdString(reportContent(now.inputs, run).title));
    if (!choosePrinter_(window_, printer)) {
        return;
    }
    bool printed = false;
    {
        BusyCursor busy;
        printed = paintReport(printer, reportSource(now, run, *economical), QDate::currentDate());
    }
    if (!printed) {
        // A file name is set when the user prints to a file; the message then names that file
        // instead of blaming the printer.
        const QString file = printer.outputFileName();
        QMessageBox::critical(
            &window_, QStringLiteral("Ошибка"),
            file.isEmpty() ? QStringLiteral("Не удалось напечатать отчёт: принтер недоступен.")
                           : QStringLiteral("Не удалось напечатать отчёт в файл «%1».")
                                 .arg(QDir::toNativeSeparators(file)));
    }
}

}  // namespace sp
