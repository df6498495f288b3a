// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/project_export.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/calculation.h"
#include "economy/room_alternative.h"
#include "exchange/summary_xlsx.h"
#include "project/project_summary.h"
#include "qt/pdf_join.h"
#include "qt/report_document.h"
#include "qt/room_report.h"
#include "qt/summary_report.h"

namespace sp {

namespace {

// A report is painted in parts of no fewer rooms than this.
constexpr std::size_t kLeastRoomsOfAPart = 16;

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::chrono::year_month_day dayOf(QDate date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

// One room's report made ready to write: the room run again as the window
// runs it (the plan is drawn on paper by drawPlan, from the inputs), with its
// economical layout when there is a safety margin, and its coverage
// surveyed. Neither moved nor copied: the report holds the run.
struct PreparedRoom {
    PreparedRoom(const Room& room, std::size_t number, ReportDocument& document,
                 const NumberFormat& format, QDate date, std::optional<double> margin,
                 const std::atomic<bool>* cancel)
        : run(room.inputs, format, margin, {}, cancel) {
        PlanSource source{room.inputs, run.run()};
        source.economical = run.alternative();
        source.roomName = room.name;
        report.emplace(document, source, date);
        report->setHeading(
            QStringLiteral("%1. %2").arg(number + 1).arg(QString::fromStdString(room.name)));
        if (run.outcome().kind == RunOutcome::Kind::ConversionError) {
            report->setError(QString::fromStdString(run.outcome().error));
        }
    }
    // What it holds, counted in sounders.
    std::size_t weight() const {
        return 1 + run.run().placements().size() +
               (run.alternative() ? run.alternative()->placements().size() : 0);
    }

    RoomAlternative run;
    std::optional<RoomReport> report;
};

// The rooms' reports prepared on other cores ahead of the thread that counts
// their pages, in the rooms' order and at most a few rooms ahead of it
// (those that paint take the rooms where they need them). The rooms
// prepared for the count are kept for the painting as far as the memory
// they hold stays small; the rest are prepared again where they are
// painted.
class RoomPreparer {
public:
    RoomPreparer(const Project& project, std::size_t rooms, ReportDocument& document,
                 const NumberFormat& format, QDate date, std::optional<double> margin,
                 const WorkControl& control)
        : project_(project),
          document_(document),
          format_(format),
          date_(date),
          margin_(margin),
          control_(control),
          slots_(rooms) {
        const std::size_t threads = std::min<std::size_t>(
            std::max(2U, std::thread::hardware_concurrency()) - 1, std::max<std::size_t>(rooms, 1));
        lookahead_ = 2 * threads;
        for (std::size_t t = 0; t < threads; ++t) {
            workers_.emplace_back([this] { work(); });
        }
    }

    ~RoomPreparer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }

    RoomPreparer(const RoomPreparer&) = delete;
    RoomPreparer& operator=(const RoomPreparer&) = delete;

    // The room's report, prepared: waits for a worker, or prepares it here
    // when none has started it. A failure on the worker (memory) is thrown
    // here.
    PreparedRoom& take(std::size_t room) {
        std::unique_lock lock(mutex_);
        writing_ = room;
        changed_.notify_all();
        Slot& slot = slots_[room];
        if (slot.state == Slot::Waiting) {
            slot.state = Slot::Preparing;
            lock.unlock();
            prepare(room);
            lock.lock();
        }
        changed_.wait(lock, [&] { return slot.state == Slot::Ready; });
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        return *slot.prepared;
    }

    // The room is counted: kept for its painting while the rooms kept hold
    // few sounders, let go otherwise (and prepared again when painted).
    void counted(std::size_t room) {
        const std::lock_guard lock(mutex_);
        Slot& slot = slots_[room];
        const std::size_t weight = slot.prepared ? slot.prepared->weight() : 0;
        if (kept_ + weight <= kKeptSounders) {
            kept_ += weight;
        } else {
            slot.prepared.reset();
            slot.state = Slot::Waiting;
        }
    }
    // The room is painted: let go.
    void painted(std::size_t room) {
        const std::lock_guard lock(mutex_);
        slots_[room].prepared.reset();
    }

private:
    struct Slot {
        enum State { Waiting, Preparing, Ready };
        State state = Waiting;
        std::unique_ptr<PreparedRoom> prepared;
        std::exception_ptr failure;
    };

    // The sounders that the rooms kept from the count for the painting may
    // hold together: some tens of megabytes.
    static constexpr std::size_t kKeptSounders = 500000;

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || claimable().has_value(); });
            if (stop_) {
                return;
            }
            const std::size_t room = *claimable();
            slots_[room].state = Slot::Preparing;
            lock.unlock();
            prepare(room);
            lock.lock();
        }
    }

    // The first room not yet prepared within the lookahead; next_ moves past
    // the rooms prepared already.
    std::optional<std::size_t> claimable() {
        if (control_.cancelled()) {
            return std::nullopt;
        }
        next_ = std::max(next_, writing_);
        while (next_ < slots_.size() && slots_[next_].state != Slot::Waiting) {
            ++next_;
        }
        if (next_ < slots_.size() && next_ < writing_ + lookahead_) {
            return next_;
        }
        return std::nullopt;
    }

    void prepare(std::size_t room) {
        std::unique_ptr<PreparedRoom> prepared;
        std::exception_ptr failure;
        try {
            prepared = std::make_unique<PreparedRoom>(project_.rooms[room], room, document_,
                                                      format_, date_, margin_, control_.cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[room];
            slot.prepared = std::move(prepared);
            slot.failure = failure;
            slot.state = Slot::Ready;
        }
        changed_.notify_all();
    }

    const Project& project_;
    ReportDocument& document_;
    const NumberFormat& format_;
    QDate date_;
    std::optional<double> margin_;
    const WorkControl& control_;
    // A std::mutex and its condition: the slots, the writer's room and the
    // workers' next room cross between the threads under it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t writing_ = 0;
    std::size_t next_ = 0;
    std::size_t lookahead_ = 2;
    std::size_t kept_ = 0;
    bool stop_ = false;
    // Joined first when the preparer goes, after stop_ is set.
    std::vector<std::jthread> workers_;
};

// A project's report written in two passes: the count lays every page out,
// then the painting, whose footers know how many pages there are. The
// summary and the rooms are laid out on one document; their pages may then
// be painted in parts, each on a document of its own.
class ProjectReport {
public:
    ProjectReport(ReportDocument& document, const Project& project,
                  const std::vector<RoomResult>& results, const NumberFormat& format, QDate date,
                  std::optional<double> margin, const WorkControl& control)
        : document_(document),
          project_(project),
          // Rooms without a result, which a caller should not give, are left
          // out, as the summary leaves them out.
          rooms_(std::min(project.rooms.size(), results.size())),
          rows_(summaryRows(project, results, format, margin.has_value())),
          date_(date),
          control_(control),
          summary_(document, QString::fromStdString(project.name), rows_, date),
          prepared_(project, rooms_, document, format, date, margin, control) {
        setTitleBlock(document);
    }

    std::size_t rooms() const { return rooms_; }
    int pages() const { return pages_; }

    // The project's title block, on a document of the report.
    void setTitleBlock(ReportDocument& document) const {
        if (!project_.details.empty()) {
            document.setTitleBlock(TitleBlock{
                project_.details, QString::fromStdString(project_.name),
                QStringLiteral("Расчёт количества и размещения оповещателей по помещениям"),
                date_});
        }
    }

    // Lays every page out; false when cancelled. The first fifth of the
    // work.
    bool count() {
        document_.startCount();
        summary_.write();
        firstPages_.clear();
        for (std::size_t i = 0; i < rooms_; ++i) {
            if (control_.cancelled()) {
                return false;
            }
            PreparedRoom& room = prepared_.take(i);
            document_.newPage();
            firstPages_.push_back(document_.page());
            room.report->write();
            prepared_.counted(i);
            control_.report(kCountShare * static_cast<double>(i + 1) / static_cast<double>(rooms_));
        }
        pages_ = document_.page();
        return true;
    }

    // Where the report divides into parts of about equal pages, at most
    // parts of them, each of whole rooms: the first room of each part after
    // the first.
    std::vector<std::size_t> divisions(std::size_t parts) const {
        std::vector<std::size_t> starts;
        const auto share = static_cast<double>(pages_) / static_cast<double>(parts);
        for (std::size_t i = 1; i < rooms_; ++i) {
            const double next = share * static_cast<double>(starts.size() + 1);
            if (starts.size() + 1 < parts && firstPages_[i] > next) {
                starts.push_back(i);
            }
        }
        return starts;
    }

    // Paints the rooms from first to end on the document: with the summary
    // before them on the report's own document, from the first room's
    // first page on another. False when cancelled.
    bool paint(ReportDocument& document, std::size_t first, std::size_t end) {
        const bool own = &document == &document_;
        document.startPainting(pages_, own ? 1 : firstPages_[first]);
        if (own) {
            summary_.write();
        }
        for (std::size_t i = first; i < end; ++i) {
            if (control_.cancelled()) {
                return false;
            }
            PreparedRoom& room = prepared_.take(i);
            if (own || i != first) {
                document.newPage();
            }
            room.report->setDocument(document);
            room.report->write();
            prepared_.painted(i);
            // An atomic: the parts count their rooms together.
            const std::size_t done = ++painted_;
            control_.report(kCountShare + (1 - kCountShare) * static_cast<double>(done) /
                                              static_cast<double>(rooms_));
        }
        document.finish();
        return true;
    }

private:
    // The count's share of the whole work, for the progress.
    static constexpr double kCountShare = 0.2;

    ReportDocument& document_;
    const Project& project_;
    std::size_t rooms_;
    std::vector<SummaryRow> rows_;
    QDate date_;
    const WorkControl& control_;
    SummaryReport summary_;
    RoomPreparer prepared_;
    std::vector<int> firstPages_;  // of every room, from the count
    int pages_ = 1;
    std::atomic<std::size_t> painted_{0};
};

QString reportTitle(const Project& project) {
    return QStringLiteral("Расчёт оповещателей: %1").arg(QString::fromStdString(project.name));
}

}  // namespace

std::optional<SummaryFormat> summaryFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        return SummaryFormat::Csv;
    }
    if (suffix == QLatin1String("xlsx")) {
        return SummaryFormat::Xlsx;
    }
    return std::nullopt;
}

FileContent summaryFile(SummaryFormat fileFormat, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, bool economical) {
    const std::vector<SummaryRow> rows = summaryRows(project, results, format, economical);
    if (fileFormat == SummaryFormat::Csv) {
        return bytesOf(summaryCsv(rows, format));
    }
    const FileBytes made = summaryXlsx(project.name, rows, dayOf(date));
    if (!made.bytes) {
        return QString::fromStdString(made.error);
    }
    return bytesOf(*made.bytes);
}

bool paintProjectReport(QPagedPaintDevice& device, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, std::optional<double> economicalSafetyMargin,
                        const WorkControl& control) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    ReportDocument document(painter, device);
    ProjectReport report(document, project, results, format, date, economicalSafetyMargin, control);
    if (report.count()) {
        report.paint(document, 0, report.rooms());
    }
    return painter.end();
}

QByteArray projectReportPdf(const Project& project, const std::vector<RoomResult>& results,
                            const NumberFormat& format, QDate date,
                            std::optional<double> economicalSafetyMargin,
                            const WorkControl& control) {
    // Qt's PDF writer paints and compresses a page at a time on one thread:
    // a large report is painted in parts on every core, each part a file of
    // its own, and the parts are joined page for page.
    const QString title = reportTitle(project);
    A4PdfWriter first(title);
    QPainter painter(&first.pdf);
    ReportDocument document(painter, first.pdf);
    ProjectReport report(document, project, results, format, date, economicalSafetyMargin, control);
    if (!report.count()) {
        return {};
    }
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::vector<std::size_t> starts =
        report.divisions(std::min(cores, report.rooms() / kLeastRoomsOfAPart + 1));
    std::vector<std::unique_ptr<A4PdfWriter>> parts;
    std::exception_ptr failure;
    std::mutex failureMutex;
    {
        // Qt's own threads, waited for before the parts are read, whichever
        // way this block is left. A thread that paints text holds font
        // engines in Qt's caches for that thread. Qt lets its own threads'
        // caches go as each thread ends. On Windows, the caches of a thread
        // that Qt did not start are let go later from another thread; under
        // Wine that ended in an access violation in FreeType (FT_Done_Face).
        struct Painters {
            std::vector<std::unique_ptr<QThread>> threads;
            ~Painters() {
                for (const auto& thread : threads) {
                    thread->wait();
                }
            }
        } painters;
        for (std::size_t p = 0; p < starts.size(); ++p) {
            parts.push_back(std::make_unique<A4PdfWriter>(title));
            const std::size_t end = p + 1 < starts.size() ? starts[p + 1] : report.rooms();
            painters.threads.emplace_back(
                QThread::create([&, writer = parts.back().get(), begin = starts[p], end] {
                    try {
                        QPainter partPainter(&writer->pdf);
                        ReportDocument part(partPainter, writer->pdf);
                        report.setTitleBlock(part);
                        report.paint(part, begin, end);
                    } catch (...) {
                        // A std::mutex: the first failure goes to this thread.
                        const std::lock_guard lock(failureMutex);
                        failure = failure ? failure : std::current_exception();
                    }
                }));
            painters.threads.back()->start();
        }
        report.paint(document, 0, starts.empty() ? report.rooms() : starts.front());
        painter.end();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (control.cancelled()) {
        return {};
    }
    std::vector<QByteArray> files{first.bytes};
    for (const auto& part : parts) {
        files.push_back(part->bytes);
    }
    if (std::optional<QByteArray> joined = joinPdfFiles(files)) {
        return *joined;
    }
    // Not joined (which the writer's files do not give): painted again on
    // one document.
    return a4Pdf(title, [&](QPagedPaintDevice& pdf) {
        paintProjectReport(pdf, project, results, format, date, economicalSafetyMargin, control);
    });
}

}  // namespace sp
