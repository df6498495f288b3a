// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the installed window (LD_PRELOAD), the probe reads the window
// from inside once it is shown, as its user would, and then ends the program:
// the installed program carries no hook for tests. It prints
//   the status line, then one line per sounder, number, X and Y between tabs
//   (sounderplan-cli's text output for the same inputs);
//   "icon:" and the sizes of the window's icon;
//   "help:" and the file that a click on the maker's notice shows in the
//   program's help viewer ("desktop:" for any that it hands to the desktop);
// and the program exits with 0, or with 1 and the reason on stderr.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>

namespace {

// Takes the URLs that the window hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void openUrl(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

int failure(const char* why) {
    std::fprintf(stderr, "window probe: %s\n", why);
    return 1;
}

QWidget* shownWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowHandle() != nullptr &&
            window->windowHandle()->isExposed() &&
            window->findChild<QLabel*>(QStringLiteral("Label6")) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

int readWindow(const QWidget& window) {
    const auto* status = window.findChild<QLabel*>(QStringLiteral("Label6"));
    const auto* table = window.findChild<QTableView*>(QStringLiteral("Tab"));
    auto* notice = window.findChild<QLabel*>(QStringLiteral("Label40"));
    if (table == nullptr || notice == nullptr) {
        return failure("the window has no table or no maker's notice");
    }
    QString out = status->text() + QLatin1Char('\n');
    const QAbstractItemModel& model = *table->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells.append(model.index(row, column).data().toString());
        }
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }

    QStringList sizes;
    for (const QSize size : QApplication::windowIcon().availableSizes()) {
        sizes.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    }
    out += QStringLiteral("icon: ") + sizes.join(QLatin1Char(' ')) + QLatin1Char('\n');

    // The help opens in the program's own viewer; the desktop is not asked.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
    const QPointF inside(notice->width() / 2.0, notice->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, notice->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(notice, &release);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    for (const QUrl& url : recorder.urls) {
        out += QStringLiteral("desktop: ") + url.toLocalFile() + QLatin1Char('\n');
    }
    const auto* help = window.findChild<QWidget*>(QStringLiteral("helpWindow"));
    const auto* browser =
        help != nullptr ? help->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")) : nullptr;
    if (browser != nullptr && help->isVisible()) {
        out += QStringLiteral("help: ") + browser->source().toLocalFile() + QLatin1Char('\n');
    }

    std::fputs(out.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// Waits for the window to be shown, for at most 20 s.
void watch(QElapsedTimer since) {
    if (QWidget* window = shownWindow()) {
        QCoreApplication::exit(readWindow(*window));
    } else if (since.hasExpired(20000)) {
        QCoreApplication::exit(failure("no window was shown within 20 s"));
    } else {
        QTimer::singleShot(50, QCoreApplication::instance(), [since] { watch(since); });
    }
}

// Called as the application object is made: the watch starts with the event
// loop, whatever the program does before it.
void startProbe() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            QElapsedTimer since;
            since.start();
            watch(since);
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

#include "window_probe.moc"
