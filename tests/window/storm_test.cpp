// SPDX-License-Identifier: GPL-3.0-or-later
// A storm of random input in the real window: keystrokes of every kind,
// pastes of any text through the clipboard, selections typed over and
// mounting switches, across all six fields, from a fixed seed. After each
// event the window must show one run, the one that a fresh calculation makes
// of the texts now in the fields: the same status line, the same table cell
// for cell and the same picture pixel for pixel, or no picture when that run
// draws nothing. Every error box must be the conversion error of that run, and
// the event loop must still turn. A watch thread ends the test at once with
// the event it hung on, instead of leaving it to the harness's time limit.

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/calculator/economical_view.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/visual_style.h"
#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "modal_watch.h"
#include "qt/qimage_canvas.h"
#include "qt/utf8_text.h"
#include "window_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using sp::qs;

// std::mt19937's generator with a 64-bit word, which is what std::mt19937 is
// on Linux. On Windows std::mt19937 has a 32-bit word and so is the very type
// of Qt's generator inside QRandomGenerator; in the static Windows build the
// test's copies of its functions and Qt's were merged, and the program ended
// at its start with a page fault in QRandomGenerator. The same numbers, of a
// type of the test's own.
using StormRandom =
    std::mersenne_twister_engine<std::uint64_t, 32, 624, 397, 31, 0x9908b0df, 11, 0xffffffff, 7,
                                 0x9d2c5680, 15, 0xefc60000, 18, 1812433253>;

const std::array<const char*, 6> kFieldNames = {"aP", "bP", "cP", "sP", "EP0", "EP90"};

// Ends the process when one event takes longer than the limit: a run that
// never returns would otherwise hold the test until the harness kills it,
// without saying where.
class HangWatch {
public:
    explicit HangWatch(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}

    ~HangWatch() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void arm(std::string what) {
        const std::lock_guard lock(mutex_);
        what_ = std::move(what);
        since_ = Clock::now();
        armed_ = true;
    }

    void disarm() {
        const std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            if (armed_ && Clock::now() - since_ > limit_) {
                std::fprintf(stderr, "FAIL: no answer for %lld s after %s\n",
                             static_cast<long long>(limit_.count()), what_.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string what_;
    Clock::time_point since_;
    bool armed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// One key as the window system delivers it.
struct Stroke {
    Qt::Key key = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* name = "";
};

Stroke typed(char c) {
    const QChar ch = QLatin1Char(c);
    return {static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch), Qt::NoModifier, ""};
}

const Stroke kBackspace{Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, "Backspace"};
const Stroke kDelete{Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier, "Delete"};
const std::array<Stroke, 4> kMoves = {
    Stroke{Qt::Key_Left, QString(), Qt::NoModifier, "Left"},
    Stroke{Qt::Key_Right, QString(), Qt::NoModifier, "Right"},
    Stroke{Qt::Key_Home, QString(), Qt::NoModifier, "Home"},
    Stroke{Qt::Key_End, QString(), Qt::NoModifier, "End"},
};
// Keys that the filter refuses, control characters of the clipboard
// shortcuts among them: they must leave the text as it is.
const std::array<Stroke, 10> kRefused = {
    typed('a'),
    typed('e'),
    Stroke{Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier, ""},
    typed('-'),
    typed('+'),
    typed(' '),
    Stroke{static_cast<Qt::Key>(0x0416), QStringLiteral("ж"), Qt::NoModifier, ""},
    Stroke{Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier, "Ctrl+V"},
    Stroke{Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier, "Ctrl+C"},
    Stroke{Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier, "Ctrl+X"},
};

// Pasted texts, most of which no typing could give: signs, exponents, blanks,
// letters, a second separator, values beyond double range, long digit runs.
const std::array<const char*, 26> kGarbage = {
    "1e308",
    "-0",
    " 5 ",
    "abc",
    "99999999999999999999",
    "1e-320",
    "0,0000001",
    "=",
    "",
    "1,5",
    ".",
    ",",
    "5.5",
    "+7",
    "-5",
    "inf",
    "nan",
    "1e309",
    "0x10",
    "5,5,5",
    "\t7",
    "1 000",
    "٣",
    "1E+3",
    "0,000,1e2",
    "00000000000000000003",
};

// Ordinary texts of each field, in the order of kFieldNames. Pasted over a
// field that holds no number, they bring the storm back to rooms and
// sounders that give layouts.
const std::array<std::array<const char*, 5>, 6> kOrdinary = {{
    {"5,5", "12", "30", "250", "100"},
    {"3", "4", "12", "80", "20"},
    {"2,6", "3", "4,5", "1,6", "6"},
    {"60", "70", "50", "40", "0"},
    {"98", "100", "105", "110", "95"},
    {"90", "95", "85", "100", "80"},
}};

// The text a field should hold after ins replaced its selection or went in
// at the cursor.
QString replaced(const QLineEdit& field, const QString& ins) {
    QString text = field.text();
    if (field.hasSelectedText()) {
        return text.replace(field.selectionStart(), field.selectedText().size(), ins);
    }
    return text.insert(field.cursorPosition(), ins);
}

QString quoted(const QString& text) {
    QString shown = text;
    if (shown.size() > 40) {
        shown = shown.left(37) + QStringLiteral("...");
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// What one run makes of a set of inputs, kept for comparison.
struct Expected {
    sp::Inputs inputs;
    sp::RunOutcome outcome;
    std::string status;
    sp::ResultTable table;
    bool drawn = false;
    QImage picture;
};

bool sameInputs(const sp::Inputs& x, const sp::Inputs& y) {
    return x.length == y.length && x.width == y.width && x.height == y.height &&
           x.noise == y.noise && x.level0 == y.level0 && x.level90 == y.level90 &&
           x.mounting == y.mounting;
}

}  // namespace

class StormTest : public QObject {
    Q_OBJECT

private:
    template <typename T = QWidget>
    T* control(const char* name) const {
        return findControl<T>(*window_, name);
    }

    sp::Inputs windowInputs() const {
        sp::Inputs in;
        std::array<std::string*, 6> texts = {&in.length, &in.width,  &in.height,
                                             &in.noise,  &in.level0, &in.level90};
        for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
            *texts[i] = control<QLineEdit>(kFieldNames[i])->text().toStdString();
        }
        in.mounting = control<QRadioButton>("PotolokItem0")->isChecked() ? sp::Mounting::Ceiling
                                                                         : sp::Mounting::Wall;
        return in;
    }

    // A fresh calculation on its own canvas, with the window's number format
    // and plan size; with economical, what it shows is the economical
    // alternative of its layout, when it has one.
    static Expected freshRun(const sp::Inputs& inputs, QSize planSize, bool economical) {
        sp::QImageCanvas canvas(planSize.width(), planSize.height());
        sp::Calculation calc(sp::NumberFormat{","}, canvas);
        sp::QImageCanvas alternativeCanvas(planSize.width(), planSize.height());
        sp::Calculation alternative(sp::NumberFormat{","}, alternativeCanvas);
        Expected e;
        e.inputs = inputs;
        e.outcome = calc.Raschet(inputs);
        const sp::Calculation* shown = &calc;
        const sp::QImageCanvas* shownCanvas = &canvas;
        if (economical) {
            if (const auto layout = sp::economicalLayout(calc, 0)) {
                sp::showEconomical(alternative, calc, *layout);
                shown = &alternative;
                shownCanvas = &alternativeCanvas;
            }
        }
        e.status = shown->status();
        e.table = shown->table();
        e.drawn = shown->drawn();
        if (e.drawn) {
            e.picture = shownCanvas->image();
        }
        return e;
    }

    // Whether the window shows what belongs to its fields now: the
    // alternative's search, if any, has landed.
    bool settled() const {
        const sp::EconomicalView& economical = window_->economical();
        return economical.current() && !economical.searching();
    }

    // The first way in which the window's outputs differ from the run, or
    // nothing.
    QString outputsDiffer(const Expected& e) const {
        const QString status = control<QLabel>("Label6")->text();
        if (status != qs(e.status)) {
            return QStringLiteral("status line %1, the run gives %2")
                .arg(quoted(status), quoted(qs(e.status)));
        }
        const auto* view = control<QTableView>("Tab");
        const QAbstractItemModel* model = view->model();
        if (model->rowCount() != e.table.rowCount() - 1) {
            return QStringLiteral("%1 table rows, the run gives %2")
                .arg(model->rowCount())
                .arg(e.table.rowCount() - 1);
        }
        // The model reads the core's table as it is; the view shows only the
        // rows that the model announced.
        if (view->verticalHeader()->count() != model->rowCount()) {
            return QStringLiteral("the table view shows %1 rows of %2")
                .arg(view->verticalHeader()->count())
                .arg(model->rowCount());
        }
        for (int column = 0; column < sp::ResultTable::kColumns; ++column) {
            const QString header = model->headerData(column, Qt::Horizontal).toString();
            if (header != qs(e.table.cell(column, 0))) {
                return QStringLiteral("header %1 is %2").arg(column).arg(quoted(header));
            }
            for (int row = 1; row < e.table.rowCount(); ++row) {
                const QString cell = model->index(row - 1, column).data().toString();
                if (cell != qs(e.table.cell(column, row))) {
                    return QStringLiteral("cell (%1, %2) is %3, the run gives %4")
                        .arg(column)
                        .arg(row)
                        .arg(quoted(cell), quoted(qs(e.table.cell(column, row))));
                }
            }
        }
        const QImage& shown = control<sp::PlanPicture>("Image1")->picture();
        if (shown.isNull() == e.drawn) {
            return e.drawn ? QStringLiteral("no picture after a run that draws")
                           : QStringLiteral("a picture after a run that draws nothing");
        }
        if (e.drawn && shown != e.picture) {
            return QStringLiteral("the picture differs from the run's plan");
        }
        return {};
    }

    // Whether queued events are still delivered.
    static bool eventLoopTurns() {
        bool turned = false;
        QObject context;
        QTimer::singleShot(0, &context, [&turned] { turned = true; });
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!turned && Clock::now() < deadline) {
            QCoreApplication::processEvents();
        }
        return turned;
    }

    static void press(QLineEdit* field, const Stroke& s) {
        QTest::sendKeyEvent(QTest::Click, field, s.key, s.text, s.modifiers);
    }

    static QString strokeName(const Stroke& s) {
        return *s.name != '\0' ? QString::fromLatin1(s.name) : quoted(s.text);
    }

    // Types one key and checks what the filter and the field made of it.
    // Returns the event's description; mismatch gets what went wrong.
    QString typeKey(StormRandom& random, QLineEdit* field, QString& mismatch) {
        const QString before = field->text();
        QString expected;
        Stroke s;
        const int kind = std::uniform_int_distribution(0, 99)(random);
        if (kind < 40) {
            s = typed(static_cast<char>('0' + std::uniform_int_distribution(0, 9)(random)));
            expected = replaced(*field, s.text);
        } else if (kind < 48) {
            // A full stop or a comma becomes the one comma of the field.
            s = typed(kind < 44 ? '.' : ',');
            expected =
                before.contains(QLatin1Char(',')) ? before : replaced(*field, QStringLiteral(","));
        } else if (kind < 51) {
            s = typed('=');
            expected = replaced(*field, s.text);
        } else if (kind < 65) {
            s = kBackspace;
            if (field->hasSelectedText()) {
                expected = replaced(*field, QString());
            } else if (field->cursorPosition() > 0) {
                expected = QString(before).remove(field->cursorPosition() - 1, 1);
            } else {
                expected = before;
            }
        } else if (kind < 72) {
            s = kDelete;
            expected = field->hasSelectedText()
                           ? replaced(*field, QString())
                           : QString(before).remove(field->cursorPosition(), 1);
        } else if (kind < 84) {
            s = kMoves[std::uniform_int_distribution<std::size_t>(0, kMoves.size() - 1)(random)];
            expected = before;
        } else {
            s = kRefused[std::uniform_int_distribution<std::size_t>(0,
                                                                    kRefused.size() - 1)(random)];
            expected = before;
        }
        const QString what =
            QStringLiteral("key %1 in %2 %3 at %4%5")
                .arg(strokeName(s), field->objectName(), quoted(before))
                .arg(field->cursorPosition())
                .arg(field->hasSelectedText()
                         ? QStringLiteral(" over %1").arg(quoted(field->selectedText()))
                         : QString());
        press(field, s);
        if (field->text() != expected) {
            mismatch = QStringLiteral("the field holds %1, expected %2")
                           .arg(quoted(field->text()), quoted(expected));
        }
        return what;
    }

    QString paste(StormRandom& random, QLineEdit* field, QString& mismatch) {
        QString clip;
        const int kind = std::uniform_int_distribution(0, 9)(random);
        if (kind < 7) {
            clip = QString::fromUtf8(kGarbage[std::uniform_int_distribution<std::size_t>(
                0, kGarbage.size() - 1)(random)]);
        } else {
            // A long run of digits.
            const int length = std::uniform_int_distribution(15, 400)(random);
            for (int i = 0; i < length; ++i) {
                clip += QChar(u'0' + std::uniform_int_distribution(0, 9)(random));
            }
        }
        QApplication::clipboard()->setText(clip);
        const QString what =
            QStringLiteral("paste %1 into %2 %3%4")
                .arg(quoted(clip), field->objectName(), quoted(field->text()))
                .arg(field->hasSelectedText()
                         ? QStringLiteral(" over %1").arg(quoted(field->selectedText()))
                         : QStringLiteral(" at %1").arg(field->cursorPosition()));
        const QString expected = replaced(*field, clip);
        field->paste();
        if (field->text() != expected) {
            mismatch = QStringLiteral("the field holds %1, expected %2")
                           .arg(quoted(field->text()), quoted(expected));
        }
        return what;
    }

    // Selects all of the field, a part of it or nothing.
    static void select(StormRandom& random, QLineEdit* field) {
        const int size = static_cast<int>(field->text().size());
        switch (std::uniform_int_distribution(0, 2)(random)) {
            case 0:
                field->selectAll();
                break;
            case 1: {
                const int start = std::uniform_int_distribution(0, size)(random);
                field->setSelection(start, std::uniform_int_distribution(0, size - start)(random));
                break;
            }
            default:
                field->setCursorPosition(std::uniform_int_distribution(0, size)(random));
                break;
        }
    }

    QString switchMounting(StormRandom& random) {
        const char* name =
            std::uniform_int_distribution(0, 1)(random) == 0 ? "PotolokItem0" : "PotolokItem1";
        auto* item = control<QRadioButton>(name);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(8, item->height() / 2));
        return QStringLiteral("click %1").arg(QLatin1String(name));
    }

    // Pastes an ordinary text over a field, preferably one that holds
    // something else.
    QString repair(StormRandom& random, QString& mismatch) {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
            const QString text = control<QLineEdit>(kFieldNames[i])->text();
            if (std::none_of(
                    kOrdinary[i].begin(), kOrdinary[i].end(),
                    [&text](const char* ordinary) { return text == QLatin1String(ordinary); })) {
                changed.push_back(i);
            }
        }
        const std::size_t index =
            changed.empty()
                ? std::uniform_int_distribution<std::size_t>(0, kFieldNames.size() - 1)(random)
                : changed[std::uniform_int_distribution<std::size_t>(0,
                                                                     changed.size() - 1)(random)];
        auto* field = control<QLineEdit>(kFieldNames[index]);
        const QString text = QString::fromUtf8(
            kOrdinary[index][std::uniform_int_distribution<std::size_t>(0, 4)(random)]);
        const QString what = QStringLiteral("paste %1 over all of %2 %3")
                                 .arg(quoted(text), field->objectName(), quoted(field->text()));
        field->setFocus();
        field->selectAll();
        QApplication::clipboard()->setText(text);
        field->paste();
        if (field->text() != text) {
            mismatch = QStringLiteral("the field holds %1").arg(quoted(field->text()));
        }
        return what;
    }

    // One random event; returns its description.
    QString randomEvent(StormRandom& random, QString& mismatch) {
        const int kind = std::uniform_int_distribution(0, 99)(random);
        if (kind < 5) {
            return switchMounting(random);
        }
        if (kind < 35) {
            return repair(random, mismatch);
        }
        auto* field = control<QLineEdit>(kFieldNames[std::uniform_int_distribution<std::size_t>(
            0, kFieldNames.size() - 1)(random)]);
        field->setFocus();
        if (kind < 45) {
            select(random, field);
            return paste(random, field, mismatch);
        }
        if (kind < 60) {
            select(random, field);
        }
        return typeKey(random, field, mismatch);
    }

    ModalWatch watch_{std::chrono::milliseconds(0)};
    std::unique_ptr<sp::TForm3> window_;

    // The offscreen platform warns about every message box it shows; with a
    // box every few events the warnings would bury the test's own output.
    static void dropBoxWarnings(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
        if (type == QtWarningMsg &&
            text == QLatin1String("This plugin does not support propagateSizeHints()")) {
            return;
        }
        testLog_(type, context, text);
    }

    static inline QtMessageHandler testLog_ = nullptr;

private Q_SLOTS:
    void initTestCase() { testLog_ = qInstallMessageHandler(dropBoxWarnings); }

    void cleanupTestCase() { qInstallMessageHandler(testLog_); }

    void cleanup() {
        window_.reset();
        watch_.take();
    }

    void storm_data() {
        QTest::addColumn<int>("mounting");
        QTest::addColumn<uint>("seed");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("economical");

        // More of them, or other seeds, from the environment when hunting.
        const int events = qEnvironmentVariableIsSet("SP_STORM_EVENTS")
                               ? qEnvironmentVariableIntValue("SP_STORM_EVENTS")
                               : 2000;
        const uint seed = qEnvironmentVariableIsSet("SP_STORM_SEED")
                              ? static_cast<uint>(qEnvironmentVariableIntValue("SP_STORM_SEED"))
                              : 20240611u;
        QTest::newRow("from the defaults, ceiling")
            << static_cast<int>(sp::Mounting::Ceiling) << seed << events << false;
        QTest::newRow("from the defaults, wall")
            << static_cast<int>(sp::Mounting::Wall) << seed + 1 << events << false;
        // With the economical alternative on, each event is followed until
        // its search lands: fewer of them.
        QTest::newRow("economical, ceiling")
            << static_cast<int>(sp::Mounting::Ceiling) << seed + 2 << events / 5 << true;
        QTest::newRow("economical, wall")
            << static_cast<int>(sp::Mounting::Wall) << seed + 3 << events / 5 << true;
    }

    void storm() {
        QFETCH(int, mounting);
        QFETCH(uint, seed);
        QFETCH(int, events);
        QFETCH(bool, economical);

        sp::Inputs start;
        start.mounting = static_cast<sp::Mounting>(mounting);
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","}, start);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QVERIFY(watch_.take().isEmpty());
        if (economical) {
            window_->economical().toggle().trigger();
            QVERIFY(QTest::qWaitFor([this] { return settled(); }, 10000));
        }
        const QSize planSize = control<sp::PlanPicture>("Image1")->size();
        // Nothing that a run or a box makes may stay behind in the window.
        const qsizetype objects = window_->findChildren<QObject*>().size();

        HangWatch hang(std::chrono::seconds(20));
        StormRandom random(seed);
        Expected expected = freshRun(windowInputs(), planSize, economical);
        QVERIFY2(outputsDiffer(expected).isEmpty(), qPrintable(outputsDiffer(expected)));

        // Every run starts from a change signal of a field or the mounting
        // choice; counted here, they say how many runs an event caused.
        int changes = 0;
        for (const char* name : kFieldNames) {
            connect(control<QLineEdit>(name), &QLineEdit::textChanged, this,
                    [&changes] { ++changes; });
        }
        for (const char* name : {"PotolokItem0", "PotolokItem1"}) {
            connect(control<QRadioButton>(name), &QRadioButton::toggled, this,
                    [&changes](bool checked) { changes += checked ? 1 : 0; });
        }

        int boxes = 0;
        int layouts = 0;
        int messages = 0;
        double slowest = 0;
        QString slowestEvent;
        for (int i = 0; i < events; ++i) {
            const QString context = QStringLiteral("seed %1, event %2: ").arg(seed).arg(i);
            hang.arm(context.toStdString() + "(choosing the event)");
            const sp::Inputs before = windowInputs();
            QString mismatch;
            changes = 0;
            const auto started = Clock::now();
            const QString what = randomEvent(random, mismatch);
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            if (seconds > slowest) {
                slowest = seconds;
                slowestEvent = what;
            }
            const QString where = context + what;
            hang.arm(where.toStdString());
            QVERIFY2(mismatch.isEmpty(), qPrintable(where + QStringLiteral(": ") + mismatch));

            // One edit is one change at most; replacing a selection with the
            // same text is a change too, and runs again.
            const sp::Inputs now = windowInputs();
            QVERIFY2(changes == (sameInputs(before, now) ? changes : 1) && changes <= 1,
                     qPrintable(where + QStringLiteral(": %1 changes").arg(changes)));
            if (economical) {
                QVERIFY2(QTest::qWaitFor([this] { return settled(); }, 10000),
                         qPrintable(where + QStringLiteral(": the alternative never came")));
            }
            if (!sameInputs(expected.inputs, now)) {
                expected = freshRun(now, planSize, economical);
            }
            const QString differ = outputsDiffer(expected);
            QVERIFY2(differ.isEmpty(), qPrintable(where + QStringLiteral(": ") + differ));

            // A run ends in a box exactly when a field that it converts holds
            // no number, and the box names that text.
            const bool conversionError =
                expected.outcome.kind == sp::RunOutcome::Kind::ConversionError;
            const QList<ModalWatch::Box> shown = watch_.take();
            QVERIFY2(shown.size() == (conversionError ? changes : 0),
                     qPrintable(where + QStringLiteral(": %1 error boxes after %2 changes")
                                            .arg(shown.size())
                                            .arg(changes)));
            for (const ModalWatch::Box& box : shown) {
                QVERIFY2(
                    box.title == QStringLiteral("Ошибка") && box.text == qs(expected.outcome.error),
                    qPrintable(
                        where +
                        QStringLiteral(": box %1 %2").arg(quoted(box.title), quoted(box.text))));
                QVERIFY(box.windowShown);
            }
            boxes += static_cast<int>(shown.size());
            if (changes > 0) {
                layouts += expected.outcome.kind == sp::RunOutcome::Kind::Layout ? 1 : 0;
                messages += expected.outcome.kind == sp::RunOutcome::Kind::Message ? 1 : 0;
            }

            QVERIFY2(eventLoopTurns(),
                     qPrintable(where + QStringLiteral(": the event loop stopped")));
            QVERIFY(window_->isVisible());
            hang.disarm();
        }
        qInfo(
            "%d events: %d runs with a layout, %d with a message, %d error boxes; slowest %.1f ms: "
            "%s",
            events, layouts, messages, boxes, slowest * 1e3, qPrintable(slowestEvent));
        // A storm that never reached one of the three endings proves little.
        QVERIFY(layouts > 0);
        QVERIFY(messages > 0);
        QVERIFY(boxes > 0);
        QCOMPARE(window_->findChildren<QObject*>().size(), objects);
    }
};

int main(int argc, char** argv) {
    return windowTestMain<StormTest>(argc, argv);
}

#include "storm_test.moc"
