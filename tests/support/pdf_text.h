// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PDF's text as a reader gets it: poppler's pdftotext, page by page.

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

// The pages of a PDF as pdftotext lays them out.
inline std::vector<std::string> pdfPageTexts(const QByteArray& pdf) {
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("report.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0)
        << "pdftotext (poppler-utils) is needed";
    const std::string text = pdftotext.readAllStandardOutput().toStdString();
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        pages.push_back(text.substr(start, end - start));
    }
    return pages;
}

// Blanks of every kind as one space, and one at each end, so that a text
// wrapped or set in columns reads as a run of words.
inline std::string collapsed(const std::string& text) {
    return " " +
           QString::fromStdString(text)
               .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
               .trimmed()
               .toStdString() +
           " ";
}

}  // namespace sp::testing_support
