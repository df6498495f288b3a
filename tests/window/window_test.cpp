// SPDX-License-Identifier: GPL-3.0-or-later
// The window in use: the keystroke filter, the runs that inputs start, the
// outputs of a failed run, the error box, the focus and the help page. Each
// test opens a window of its own; a watch closes every modal box and keeps a
// record of it, so an unexpected box fails the test instead of hanging it.

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/help_page.h"
#include "app/shared/help_window.h"
#include "app/shared/visual_style.h"
#include "core/calculation.h"
#include "core/room_fields.h"
#include "modal_watch.h"
#include "qt/utf8_text.h"
#include "window_support.h"

namespace {

using sp::qs;

// One key as the window system delivers it: the key, the text it types and
// the modifiers held.
struct Stroke {
    // A default stroke is an unknown key with no text and no modifiers. The helpers and constants
    // below set all three members by position, so their order here matters.
    Qt::Key key = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

using Strokes = QList<Stroke>;

// One stroke for each character. The key code is that of the upper-case character, since Qt
// numbers its Latin letter and digit keys that way: "a" becomes Qt::Key_A with the text "a". No
// Shift is set for capitals, so "Z" differs from "z" only in its text.
Strokes typing(const QString& chars) {
    Strokes strokes;
    for (const QChar c : chars) {
        strokes.append({static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier});
    }
    return strokes;
}

// Ctrl with a letter types the control character of that letter (Ctrl+C is
// code 3).
Stroke ctrl(char letter) {
    // The letter must be a capital from A to Z. 'V' gives the offset 21, so Qt::Key_V with the
    // character of code 22; a small 'c' would give 34 and so a wrong key with the text "#".
    const int offset = letter - 'A';
    return {static_cast<Qt::Key>(Qt::Key_A + offset), QString(QChar(offset + 1)),
            Qt::ControlModifier};
}

// Backspace and Delete bring a control character as their text, while the arrow and Home bring
// none. A filter that judges the text alone would meet a character here that is neither a digit
// nor a comma, and must still let it through.
const Stroke kBackspace{Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier};
const Stroke kDelete{Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier};
const Stroke kLeft{Qt::Key_Left, QString(), Qt::NoModifier};
const Stroke kHome{Qt::Key_Home, QString(), Qt::NoModifier};

// The events go straight to the widget, so a field can be typed into while its window is not shown
// or active. Key and text are passed separately, which lets a row send a pair that does not match,
// such as Ctrl+V with a plain "v".
void press(QWidget* widget, const Strokes& strokes) {
    for (const Stroke& s : strokes) {
        QTest::sendKeyEvent(QTest::Click, widget, s.key, s.text, s.modifiers);
    }
}

const QString kErrorTitle = QStringLiteral("Ошибка");

}  // namespace

// Needed for the Strokes columns of the test tables, whose cells are kept by meta type: declaring
// Stroke covers QList<Stroke> too. It has to stand at global scope, and before the first
// addColumn<Strokes>.
Q_DECLARE_METATYPE(Stroke)

// Records the addresses that the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Addresses in the order they came, repeats included, so a test can compare the whole list and
    // notice a page opened twice.
    QList<QUrl> urls;

    // QDesktopServices finds its handler by the method's name through the meta-object, hence
    // Q_INVOKABLE and the single QUrl parameter. Renaming it means changing the string given to
    // setUrlHandler.
    Q_INVOKABLE void openUrl(const QUrl& url) { urls.append(url); }
};

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without it. The helpers are plain private members so that they are not taken
// for tests.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // Builds the window without showing it. Inputs given here already cause a run during
    // construction, so a box from bad inputs is on record in watch_ when this returns. The number
    // format uses a decimal comma, which the texts in the tests rely on.
    sp::TForm3& open(const std::optional<sp::Inputs>& start = std::nullopt) {
        window_ = std::make_unique<sp::TForm3>(sp::NumberFormat{","}, start);
        return *window_;
    }

    // Needed before a test that asks for the focus widget, as focus exists only in an active
    // window. A failed QVERIFY returns from this helper alone; the calling test goes on to its
    // next line.
    void showAndActivate() {
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        return findControl<T>(*window_, name);
    }

    // The temporary Latin-1 copy of the name lives until the end of the full expression, so the
    // pointer stays valid throughout the lookup.
    QLineEdit* field(const QString& name) const {
        return control<QLineEdit>(name.toLatin1().constData());
    }

    QString status() const { return control<QLabel>("Label6")->text(); }

    // Replaces a field's whole text by typing, as a user would after
    // selecting it.
    void retype(QLineEdit* edit, const QString& text) {
        // With the whole text selected, the first character typed replaces it and the others
        // follow. Each character is a change of its own: "12" over "3" passes through "1" before
        // it is "12".
        edit->selectAll();
        if (text.isEmpty()) {
            // Typing an empty text would send no key and leave the old text in place, so Backspace
            // deletes the selection instead.
            press(edit, {kBackspace});
        } else {
            press(edit, typing(text));
        }
    }

    // The outputs that every run starts from and a failed run leaves: the
    // header, one row numbered 1 with no position, and no picture.
    void verifyResetOutputs() const {
        // The checks read the model and not the drawn table, so they hold for a window that was
        // never shown. Column 0 is the row number, 1 is X and 2 is Y; a cell without a value reads
        // as an empty string.
        const QAbstractItemModel* model = control<QTableView>("Tab")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("X, м"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Y, м"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(model->index(0, 1).data().toString(), QString());
        QCOMPARE(model->index(0, 2).data().toString(), QString());
        QVERIFY(control<sp::PlanPicture>("Image1")->picture().isNull());
    }

    // Taking the boxes also clears them from the record, so a later count starts from zero. The
    // size is checked before front(), which must not be called on an empty list. The last argument
    // tells whether the window was already on screen when the box opened.
    void expectOneConversionBox(const QString& text, bool windowShown) {
        const QList<ModalWatch::Box> boxes = watch_.take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.front().title, kErrorTitle);
        QCOMPARE(boxes.front().text,
                 QStringLiteral("«%1» не является допустимым числом").arg(text));
        QCOMPARE(boxes.front().windowShown, windowShown);
    }

    // Declared before window_ and so destroyed after it: the watch is still there for a box that
    // opens while the window goes away.
    ModalWatch watch_;
    // Null until open() and again after cleanup(). The helpers above dereference it unchecked, so
    // a test calls open() before it uses them.
    std::unique_ptr<sp::TForm3> window_;

private Q_SLOTS:
    // Qt Test calls this after every test and every table row, also after a failed one. The window
    // goes first, so that a box opened by its destruction is still counted.
    void cleanup() {
        window_.reset();
        QVERIFY2(watch_.noneUnexpected(), "a modal box opened that the test did not expect");
    }

    void keystrokeFilter_data() {
        // The starting text is put in by setText(), not typed, so it does not pass through the key
        // filter.
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("cursor");  // caret position when nothing is selected
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("digits") << "" << false << 0 << typing("0123456789") << "0123456789";
        // The full stop turns into a comma as it is typed: "5", then "5,", then "5,5".
        QTest::newRow("5, full stop, 5") << "" << false << 0 << typing("5.5") << "5,5";
        QTest::newRow("full stop becomes a comma") << "5" << false << 1 << typing(".") << "5,";
        QTest::newRow("comma") << "5" << false << 1 << typing(",") << "5,";
        QTest::newRow("lone comma in an empty field") << "" << false << 0 << typing(",") << ",";
        QTest::newRow("second comma") << "5,5" << false << 3 << typing(",") << "5,5";
        QTest::newRow("full stop after a comma") << "5,5" << false << 3 << typing(".") << "5,5";
        // The comma is refused although it would replace the text that holds the other one: the
        // field's whole text counts, selected or not. In the next row "55" has no comma, so the
        // selection gives way to ",".
        QTest::newRow("comma over a selection that holds one")
            << "5,5" << true << 0 << typing(",") << "5,5";
        QTest::newRow("comma over a selection without one")
            << "55" << true << 0 << typing(",") << ",";
        QTest::newRow("equals sign") << "5" << false << 1 << typing("=") << "5=";
        QTest::newRow("latin letters") << "5" << false << 1 << typing("aZ") << "5";
        QTest::newRow("cyrillic letter") << "5" << false << 1 << typing("ж") << "5";
        QTest::newRow("minus") << "5" << false << 1 << typing("-") << "5";
        QTest::newRow("plus") << "5" << false << 1 << typing("+") << "5";
        QTest::newRow("exponent e") << "5" << false << 1 << typing("eE") << "5";
        QTest::newRow("blank") << "5" << false << 1 << typing(" ") << "5";
        // The three shortcuts act on a full selection, where each would leave a trace if let
        // through: copy and cut would put "5,5" on the clipboard, cut would empty the field, and
        // paste would turn it into "77".
        QTest::newRow("ctrl+c") << "5,5" << true << 0 << Strokes{ctrl('C')} << "5,5";
        QTest::newRow("ctrl+v") << "5,5" << true << 0 << Strokes{ctrl('V')} << "5,5";
        QTest::newRow("ctrl+x") << "5,5" << true << 0 << Strokes{ctrl('X')} << "5,5";
        // The same shortcut with an ordinary letter as its text instead of a control character. A
        // paste at the caret would make "577".
        QTest::newRow("ctrl+v typing a plain v")
            << "5" << false << 1 << Strokes{{Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier}}
            << "5";
        QTest::newRow("backspace") << "5,5" << false << 3 << Strokes{kBackspace} << "5,";
        QTest::newRow("backspace in an empty field")
            << "" << false << 0 << Strokes{kBackspace} << "";
        QTest::newRow("delete") << "5,5" << false << 0 << Strokes{kDelete} << ",5";
        // The caret moves from 2 to 1, so the comma lands between the digits. Moving the caret has
        // to work, or the result would be "55,".
        QTest::newRow("left arrow, then a comma")
            << "55" << false << 2 << Strokes{kLeft} + typing(",") << "5,5";
        QTest::newRow("home, then a digit")
            << "5" << false << 1 << Strokes{kHome} + typing("1") << "15";
    }

    void keystrokeFilter() {
        QFETCH(QString, start);
        QFETCH(bool, selectAll);
        QFETCH(int, cursor);
        QFETCH(Strokes, strokes);
        QFETCH(QString, expected);

        open();
        // Digits, which the field accepts, so a paste that slipped through would show in its text.
        const QString clip = QStringLiteral("77");
        QApplication::clipboard()->setText(clip);
        // Every field has the filter; the last one in the focus order is the
        // one most easily left out.
        for (const char* name : {"aP", "EP90"}) {
            QLineEdit* edit = field(QLatin1String(name));
            edit->setText(start);
            if (selectAll) {
                edit->selectAll();
            } else {
                edit->setCursorPosition(cursor);
            }
            press(edit, strokes);
            QCOMPARE(edit->text(), expected);
            // Copy changes nothing in the field, so only the clipboard can show that the shortcut
            // was refused.
            QCOMPARE(QApplication::clipboard()->text(), clip);
            // Texts like "5=" end in the error box; that is not this test's
            // concern.
            watch_.take();
        }
    }

    // Runs are counted by the error box: with a length that is no number,
    // every run ends in exactly one box.
    void fieldChangeRunsOnce_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<int>("runs");

        QTest::newRow("digit") << "3" << typing("1") << 1;
        // Swapping the full stop for a comma must reach the window as one change, not as an
        // insertion followed by a correction.
        QTest::newRow("full stop replaced by a comma") << "3" << typing(".") << 1;
        QTest::newRow("refused letter") << "3" << typing("a") << 0;
        QTest::newRow("refused paste shortcut") << "3" << Strokes{ctrl('V')} << 0;
        QTest::newRow("backspace") << "3" << Strokes{kBackspace} << 1;
        // The key is accepted but the text stays the same, so there is nothing to run for.
        QTest::newRow("backspace in an empty field") << "" << Strokes{kBackspace} << 0;
        QTest::newRow("arrow key") << "3" << Strokes{kLeft} << 0;
    }

    void fieldChangeRunsOnce() {
        QFETCH(QString, start);
        QFETCH(Strokes, strokes);
        QFETCH(int, runs);

        sp::Inputs inputs;
        inputs.length = "5=";
        inputs.width = start.toStdString();
        open(inputs);
        // Takes the box of the run made on opening, so that the count below holds only the runs
        // the strokes caused.
        QCOMPARE(watch_.take().size(), 1);  // the first run
        QLineEdit* width = field(QStringLiteral("bP"));
        width->setCursorPosition(static_cast<int>(start.size()));
        // Gives the refused paste row something to paste: if let through, "3" would become "377"
        // and a run would be counted.
        QApplication::clipboard()->setText(QStringLiteral("77"));

        press(width, strokes);
        QCOMPARE(watch_.take().size(), runs);
    }

    void potolokRunsOnChange_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("selected");

        // Relies on PotolokItem0 being selected under the default inputs. A click on the button
        // that is already selected changes nothing and so starts no run.
        QTest::newRow("selected item again") << QStringList{"PotolokItem0"} << 0 << "PotolokItem0";
        QTest::newRow("other item") << QStringList{"PotolokItem1"} << 1 << "PotolokItem1";
        QTest::newRow("other item twice")
            << QStringList{"PotolokItem1", "PotolokItem1"} << 1 << "PotolokItem1";
        // Two changes make two runs, even though the selection ends where it began.
        QTest::newRow("there and back")
            << QStringList{"PotolokItem1", "PotolokItem0"} << 2 << "PotolokItem0";
    }

    void potolokRunsOnChange() {
        QFETCH(QStringList, clicks);
        QFETCH(int, runs);
        QFETCH(QString, selected);

        sp::Inputs inputs;
        inputs.length = "5=";
        open(inputs);
        QCOMPARE(watch_.take().size(), 1);
        showAndActivate();

        for (const QString& name : clicks) {
            auto* item = control<QRadioButton>(name.toLatin1().constData());
            // Clicks near the left edge, where the round mark is. The default point is the
            // widget's centre, which can lie outside the clickable part when the button is wider
            // than its text.
            QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(8, item->height() / 2));
        }
        QCOMPARE(watch_.take().size(), runs);
        QVERIFY(control<QRadioButton>(selected.toLatin1().constData())->isChecked());
    }

    // Each field reaches the check of its own input: emptying it gives its
    // own message, and the outputs are back at the reset row.
    void failedRunResetsOutputs_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("message");

        QTest::newRow("length") << "aP"
                                << "Проверьте правильность заполнения значения длины помещения";
        QTest::newRow("width") << "bP"
                               << "Проверьте правильность заполнения значения ширины помещения";
        QTest::newRow("height") << "cP"
                                << "Проверьте правильность заполнения значения высоты подвеса";
        QTest::newRow("noise") << "sP"
                               << "Проверьте правильность заполнения уровня шума";
        QTest::newRow("level 0") << "EP0"
                                 << "Проверьте правильность заполнения значения звукового давления "
                                    "в 0 гр.";
        QTest::newRow("level 90")
            << "EP90"
            << "Проверьте правильность заполнения значения звукового давления "
               "в 90 гр.";
    }

    void failedRunResetsOutputs() {
        QFETCH(QString, fieldName);
        QFETCH(QString, message);

        open();
        retype(field(fieldName), QString());
        QCOMPARE(field(fieldName)->text(), QString());
        // An empty field is reported in the status label alone. No box is taken here, so cleanup()
        // would fail the test if one opened, unlike for a text such as "5=".
        QCOMPARE(status(), message);
        verifyResetOutputs();
    }

    void conversionErrorBoxAndRecovery() {
        open();
        showAndActivate();
        QLineEdit* length = field(QStringLiteral("aP"));
        // Typed as "5" and then "=". Just one box is expected after both, so the step through "5"
        // must not open one.
        retype(length, QStringLiteral("5="));
        expectOneConversionBox(QStringLiteral("5="), true);
        QVERIFY(window_->isVisible());
        // After a conversion error the box carries the message and the status label shows the
        // waiting text, not a message about the field.
        QCOMPARE(status(), qs(sp::kWaitText));
        verifyResetOutputs();

        // Fixed, the length passes its checks again: the run goes on to the
        // width and stops there.
        press(length, {kBackspace});
        QCOMPARE(length->text(), QStringLiteral("5"));
        // Zero is a valid number but not a positive one, so it is refused in the status label.
        // That the message names the width shows that the length was accepted.
        retype(field(QStringLiteral("bP")), QStringLiteral("0"));
        QCOMPARE(status(), QStringLiteral("Значение ширины помещения должно быть положительно"));
        QVERIFY(watch_.take().isEmpty());
    }

    void startupErrorBoxComesFirst() {
        sp::Inputs inputs;
        inputs.level0 = "9=8";
        open(inputs);
        // The box opened while the window was being built, so it is recorded with the window not
        // yet shown.
        expectOneConversionBox(QStringLiteral("9=8"), false);
        QCOMPARE(status(), qs(sp::kWaitText));
        verifyResetOutputs();

        showAndActivate();
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("aP")));
        // The window stays usable after the early box: a new value starts a run that gets as far
        // as the check of this level.
        retype(field(QStringLiteral("EP0")), QStringLiteral("0"));
        QCOMPARE(status(),
                 QStringLiteral("Значение звукового давления в 0 гр. должно быть положительно"));
    }

    void focusInLengthAfterStartup() {
        open();
        showAndActivate();
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("aP")));
    }

    // Only the first activation moves the focus; coming back to the window
    // finds the focus where the user left it.
    void focusStaysOnReactivation() {
        open();
        showAndActivate();
        field(QStringLiteral("bP"))->setFocus();
        QWidget other;
        other.show();
        other.activateWindow();
        // Waits until the other window really has the activation. Otherwise the first window might
        // never lose it, and the test would pass without any reactivation.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(QApplication::focusWidget(), field(QStringLiteral("bP")));
    }

    void tabOrder() {
        open();
        showAndActivate();
        field(QStringLiteral("EP0"))->setFocus();
        QStringList order;
        // The name is noted before Tab is pressed, so the list begins with EP0 itself, and where
        // the eighth Tab leads is not checked. PotolokItem1 is missing from the list because radio
        // buttons of one group share a single tab stop, the selected one.
        for (int i = 0; i < 8; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            order.append(focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // The parentheses keep the commas of the list from splitting the macro's arguments; braces
        // alone would not.
        QCOMPARE(order,
                 (QStringList{"EP0", "EP90", "aP", "bP", "cP", "sP", "PotolokItem0", "Tab"}));
    }

    // The window's layout spells out the labels and starting texts that the
    // table of a room's fields holds for every other place: they agree.
    void labelsAndStartingTextsAreTheFieldTables() {
        open();
        // Both arrays follow the order of sp::kRoomFields and are read with the same index. A
        // field added to that table needs its label and its edit here at the same position.
        const std::array<const char*, 6> labels{"Label1", "Label2",  "Label3",
                                                "Label5", "Label11", "Label12"};
        const std::array<const char*, 6> edits{"aP", "bP", "cP", "sP", "EP0", "EP90"};
        const sp::Inputs defaults;
        for (std::size_t i = 0; i < sp::kRoomFields.size(); ++i) {
            const sp::RoomField& roomField = sp::kRoomFields[i];
            QCOMPARE(control<QLabel>(labels[i])->text(), qs(roomField.label));
            // The text member is a pointer to a member of sp::Inputs, so this reads the default
            // text of the field in question: the dot binds tighter than the .* operator.
            QCOMPARE(control<QLineEdit>(edits[i])->text(), qs(defaults.*roomField.text));
        }
        auto* ceiling = control<QRadioButton>("PotolokItem0");
        auto* wall = control<QRadioButton>("PotolokItem1");
        QCOMPARE(ceiling->text(), qs(sp::mountingText(sp::Mounting::Ceiling)));
        QCOMPARE(wall->text(), qs(sp::mountingText(sp::Mounting::Wall)));
        QCOMPARE(ceiling->isChecked(), defaults.mounting == sp::Mounting::Ceiling);
        auto* group = qobject_cast<QGroupBox*>(ceiling->parentWidget());
        QVERIFY(group != nullptr);
        QCOMPARE(group->title(), qs(sp::kMountingLabel));
    }

    // The table's columns and rows keep their sizes through the model resets
    // of later runs.
    void tableKeepsItsShape() {
        open();
        // The two characters start runs of their own, and emptying the width then makes a run
        // fail. The sizes below are thus read after several runs, not in a fresh table.
        retype(field(QStringLiteral("aP")), QStringLiteral("12"));
        retype(field(QStringLiteral("bP")), QString());
        auto* table = control<QTableView>("Tab");
        QCOMPARE(table->columnWidth(0), 64);
        QCOMPARE(table->columnWidth(1), 120);
        QCOMPARE(table->columnWidth(2), 106);
        QCOMPARE(table->rowHeight(0), 24);
        QCOMPARE(table->horizontalHeader()->height(), 24);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The number column is fixed: it cannot be selected.
        QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsSelectable));
        QVERIFY(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsSelectable);
    }

    // The notice and F1 show the help page in the program's own viewer, with
    // no browser needed; the viewer hands it to the desktop only when asked.
    void label40AndF1ShowHelpPage_data() {
        QTest::addColumn<bool>("f1");
        QTest::newRow("notice") << false;
        QTest::newRow("F1") << true;
    }

    void label40AndF1ShowHelpPage() {
        QFETCH(bool, f1);
        open();
        showAndActivate();
        UrlRecorder recorder;
        // From here on file addresses go to the recorder, so no real browser starts and an opening
        // too many is noticed.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
        if (f1) {
            // Sent to a field and not to the window, to show that F1 works while the user is
            // typing.
            QTest::keyClick(field(QStringLiteral("bP")), Qt::Key_F1);
        } else {
            QTest::mouseClick(control<QLabel>("Label40"), Qt::LeftButton);
        }
        // The viewer is looked up as a child of the window, so it is destroyed together with it in
        // cleanup().
        auto* help = window_->findChild<sp::HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        const QString page =
            QCoreApplication::applicationDirPath() + QStringLiteral("/sounderplan-help.html");
        QCOMPARE(help->page(), page);
        QCOMPARE(help->browser().source(), QUrl::fromLocalFile(page));
        QVERIFY(help->browser().toPlainText().contains(QStringLiteral("Оси координат")));
        QVERIFY(recorder.urls.isEmpty());
        // F1 again raises the same viewer.
        QTest::keyClick(window_.get(), Qt::Key_F1);
        QCOMPARE(window_->findChildren<sp::HelpWindow*>().size(), 1);

        QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("openInBrowser")),
                          Qt::LeftButton);
        // Removed before the comparison, because a failed QCOMPARE leaves the test at once and
        // would skip this line.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(page)});

        // Esc closes the viewer, as it closes a dialog.
        help->activateWindow();
        // Activation arrives through the event loop, so the check is repeated until it holds or
        // times out. Esc then goes to the text inside the viewer, from where it still has to close
        // the whole window.
        QTRY_VERIFY(help->isActiveWindow());
        QTest::keyClick(&help->browser(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }

    // A missing page is said in the viewer, never passed over in silence.
    void missingHelpPageIsSaid() {
        const QString missing =
            QDir::temp().filePath(QStringLiteral("no-such/sounderplan-help.html"));
        // The page is looked for during construction, so its text can be read without showing the
        // viewer.
        sp::HelpWindow help(missing, nullptr);
        const QString text = help.browser().toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Справка не найдена")), qPrintable(text));
        QVERIFY2(text.contains(missing), qPrintable(text));
        // With no page found the path is empty and the button is off, as there is no file to give
        // to the desktop.
        QVERIFY(help.page().isEmpty());
        QVERIFY(!help.findChild<QPushButton*>(QStringLiteral("openInBrowser"))->isEnabled());
    }

    // Run from the build, the program has its help page beside it; installed,
    // in the documentation folder. The folders here are those that
    // `cmake --install` makes under its prefix (SP_INSTALL_BINDIR and
    // SP_INSTALL_DOCDIR, handed in by the build).
    void helpPageLookup_data() {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<bool>("inDocs");
        QTest::addColumn<QString>("found");
        QTest::newRow("build tree") << true << false << "beside";
        QTest::newRow("installed") << false << true << "docs";
        QTest::newRow("both: the build tree's own") << true << true << "beside";
        QTest::newRow("neither: beside, for the browser to report") << false << false << "beside";
    }

    void helpPageLookup() {
        QFETCH(bool, besideProgram);
        QFETCH(bool, inDocs);
        QFETCH(QString, found);
        // Absolute folders would not lie under the temporary prefix made below, so the test has
        // nothing to check in such a build and is skipped.
        if (QDir::isAbsolutePath(QStringLiteral(SP_INSTALL_BINDIR)) ||
            QDir::isAbsolutePath(QStringLiteral(SP_INSTALL_DOCDIR))) {
            QSKIP("the install folders are absolute paths, outside any prefix");
        }
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString bin = prefix.filePath(QStringLiteral(SP_INSTALL_BINDIR));
        const QString docs = prefix.filePath(QStringLiteral(SP_INSTALL_DOCDIR));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(docs));
        const QString beside = bin + QStringLiteral("/sounderplan-help.html");
        const QString installed = docs + QStringLiteral("/sounderplan-help.html");
        // Creates the page only where the row asks for it. Opening for writing leaves an empty
        // file, which is enough: the lookup goes by the file being there and not by its content.
        for (const auto& [wanted, page] : {std::pair{besideProgram, beside}, {inDocs, installed}}) {
            if (wanted) {
                QFile file(page);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // Only the program's folder is passed in, so the documentation folder has to be found from
        // there. In the row with neither file the expected path is the one beside the program,
        // though nothing exists at it.
        QCOMPARE(sp::helpPagePath(bin), found == QLatin1String("docs") ? installed : beside);
    }

    void visualStyle() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // The style belongs to the whole application and main has applied it already; applying it
        // again must succeed too.
        QVERIFY(sp::applyVisualStyle(*app, QString::fromLatin1(sp::kVisualStyleName)));
        const QString sheet = app->styleSheet();
        QVERIFY(!sheet.isEmpty());
        const QPalette palette = QApplication::palette();

        // An unknown name is answered with false and must leave the style in force as it was,
        // sheet and palette alike, so both are noted before the call.
        QVERIFY(!sp::applyVisualStyle(*app, QStringLiteral("Нет такого стиля")));
        QCOMPARE(app->styleSheet(), sheet);
        QCOMPARE(QApplication::palette(), palette);
        QVERIFY(sp::styleNotFoundText(QString::fromLatin1(sp::kVisualStyleName))
                    .contains(QLatin1String("Aqua Light Slate")));
    }
};

// The test object is created inside windowTestMain, after the application and its style, since its
// members may need a running QApplication. The exit code is 1 for a locale problem, otherwise what
// QTest::qExec returns, which is 0 when every test passed.
int main(int argc, char** argv) {
    return windowTestMain<WindowTest>(argc, argv);
}

#include "window_test.moc"
