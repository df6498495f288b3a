// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/help_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/shared/help_page.h"

namespace sp {

// Shows the help page in a window of its own, with a button that passes the same page to the
// desktop's browser. showHelp is the way in: it looks for a help window among the owner's direct
// children, builds one if there is none, fits it to the screen and brings it to the front. The
// constructor decides once whether the page exists; if not, page_ stays empty and a notice stands
// in its place. The owner is the Qt parent and deletes the window.
HelpWindow::HelpWindow(const QString& page, QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Справка — SounderPlan"));
    // Closing only hides the window, so showHelp finds it again with the page where the reader
    // left it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links to the web go to the desktop's browser; the page's own anchors
    // stay here.
    browser_->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* external =
        buttons->addButton(QStringLiteral("Открыть в браузере"), QDialogButtonBox::ActionRole);
    external->setObjectName(QStringLiteral("openInBrowser"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("Закрыть"));
    // Esc closes it, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works whichever child has the focus, the text browser included.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(external, &QPushButton::clicked, this, &HelpWindow::openInBrowser);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);

    if (QFileInfo::exists(page)) {
        page_ = page;
        browser_->setSource(QUrl::fromLocalFile(page));
    } else {
        // page_ is empty here, so openInBrowser would have no file to open.
        external->setEnabled(false);
        // The path is escaped because a folder name may hold characters such as &, which HTML
        // would read as markup.
        browser_->setHtml(QStringLiteral("<h2>Справка не найдена</h2><p>Файл справки %1 "
                                         "отсутствует. Переустановите программу.</p>")
                              .arg(page.toHtmlEscaped()));
    }
    resize(760, 620);
}

void HelpWindow::openInBrowser() {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page_))) {
        QMessageBox::warning(this, QStringLiteral("Справка"),
                             QStringLiteral("Не удалось открыть справку в браузере: на компьютере "
                                            "не найдена программа для просмотра веб-страниц. "
                                            "Справка остаётся открытой в этом окне."));
    }
}

HelpWindow& showHelp(QWidget& owner) {
    auto* help = owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (help == nullptr) {
        help = new HelpWindow(helpPagePath(QCoreApplication::applicationDirPath()), &owner);
    }
    // Within the screen's room, as the calculator is.
    if (const QScreen* screen = owner.screen(); screen != nullptr) {
        // Each side is limited on its own: with 1280 by 600 available the limit is 1152 by 540, so
        // 760 by 620 becomes 760 by 540. A window reopened on a smaller screen shrinks too.
        help->resize(help->size().boundedTo(screen->availableGeometry().size() * 9 / 10));
    }
    help->show();
    // show() does nothing for a window already visible, which may lie under others.
    help->raise();
    help->activateWindow();
    return *help;
}

}  // namespace sp
