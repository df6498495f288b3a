// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the one SVG drawing of the program's icon into square PNGs, one per
// size, at build time: sp_render_icon DRAWING FOLDER SIZE... writes
// FOLDER/SIZE.png for each size. Qt Svg draws it here as it draws the
// scalable icon on a Qt desktop, so every picture of the icon comes from the
// same renderer.

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sp_render_icon DRAWING FOLDER SIZE...\n");
        return 64;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "sp_render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&number);
        if (!number || size <= 0) {
            std::fprintf(stderr, "sp_render_icon: %s is no size\n", argv[i]);
            return 64;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawing.render(&painter);
        painter.end();

        // Written whole or not at all, so that a failed build leaves no
        // half picture for the next one to take as done.
        QSaveFile file(folder + QStringLiteral("/%1.png").arg(size));
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "sp_render_icon: cannot write %s/%d.png\n", argv[2], size);
            return 1;
        }
    }
    return 0;
}
