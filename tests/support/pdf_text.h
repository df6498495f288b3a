// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PDF's text as a reader gets it: poppler's pdftotext, page by page, and
// its words with where they stand.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace sp::testing_support {

// What poppler's pdftotext with the option writes of a PDF.
inline QByteArray pdftotextOutput(const QByteArray& pdf, const QString& option) {
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("read.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {option, file.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0)
        << "pdftotext (poppler-utils) is needed";
    return pdftotext.readAllStandardOutput();
}

// The pages of a PDF as pdftotext lays them out.
inline std::vector<std::string> pdfPageTexts(const QByteArray& pdf) {
    const std::string text = pdftotextOutput(pdf, QStringLiteral("-layout")).toStdString();
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        pages.push_back(text.substr(start, end - start));
    }
    return pages;
}

// A word of a page and its box, in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The words of each page of a PDF, as pdftotext -bbox finds them.
inline std::vector<std::vector<PdfWord>> pdfPageWords(const QByteArray& pdf) {
    const QString html = QString::fromUtf8(pdftotextOutput(pdf, QStringLiteral("-bbox")));
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    std::vector<std::vector<PdfWord>> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        QString text = match.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_FALSE(pages.empty());
        if (!pages.empty()) {
            pages.back().push_back({text.toStdString(), match.captured(1).toDouble(),
                                    match.captured(2).toDouble(), match.captured(3).toDouble(),
                                    match.captured(4).toDouble()});
        }
    }
    return pages;
}

// Blanks of every kind as one space, so that a text wrapped on the page
// reads as written.
inline std::string collapsedBlanks(const std::string& text) {
    return QString::fromStdString(text)
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
        .toStdString();
}

// The same with one space at each end and no other blank there, so that a
// text wrapped or set in columns reads as a run of words.
inline std::string collapsed(const std::string& text) {
    return " " + QString::fromStdString(collapsedBlanks(text)).trimmed().toStdString() + " ";
}

}  // namespace sp::testing_support
