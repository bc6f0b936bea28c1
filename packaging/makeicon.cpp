// Writes the program's icon for the desktop's icon theme: one PNG per size,
// OUT_DIR/<size>x<size>/apps/<name>.png, painted from the config dialog's icon.

#include "config/configicon.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicon OUT_DIR NAME\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintConfigIcon(painter, size);
        painter.end();
        const QString dir =
            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) ||
            !image.save(dir + QLatin1Char('/') + QString::fromLocal8Bit(argv[2]) + ".png")) {
            std::fprintf(stderr, "makeicon: cannot write the %d px icon under %s\n", size, argv[1]);
            return 1;
        }
    }
    return 0;
}
