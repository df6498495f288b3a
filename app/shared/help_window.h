// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

namespace sp {

// The help page shown in the program itself, so that help never depends on a
// browser being installed. One such window per window that asks for it; it
// can hand the page on to the desktop's browser.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(const QString& page, QWidget* owner);

    QTextBrowser& browser() const { return *browser_; }
    // The page shown, or empty when it was not found.
    const QString& page() const { return page_; }

private:
    void openInBrowser();

    QTextBrowser* browser_ = nullptr;
    QString page_;
};

// Shows the program's help page in the owner's help window, made on first
// use and raised after.
HelpWindow& showHelp(QWidget& owner);

}  // namespace sp
