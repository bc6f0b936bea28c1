/*
 * Draws a monitor and pawn from vector shapes and renders them afresh for each icon size, so no
 * size is a scaled copy of another. Shapes are laid on a 64 by 64 grid that the painter's scale
 * maps to pixels. Later shapes cover earlier ones, so the order of the drawing calls matters. The
 * painter's state is saved first and restored last, so the caller gets back its own pen, brush and
 * transform.
 */
#include "config/configicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

void paintConfigIcon(QPainter& painter, int size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0); // drawn on a 64 x 64 grid

    // Stand, then the bezel over it.
    painter.setPen(QPen(QColor(0x15, 0x17, 0x1b), 1.5));
    painter.setBrush(QColor(0x4a, 0x50, 0x5a));
    painter.drawRoundedRect(QRectF(18, 52, 28, 6), 2, 2);
    painter.drawRect(QRectF(28, 44, 8, 9));
    painter.setBrush(QColor(0x2b, 0x2f, 0x36));
    painter.drawRoundedRect(QRectF(4, 5, 56, 41), 4, 4);

    // Screen with a strip of board squares along its foot.
    const QRectF screen(9, 10, 46, 31);
    QLinearGradient glow(screen.topLeft(), screen.bottomLeft());
    glow.setColorAt(0, QColor(0x3a, 0x7b, 0xc8));
    glow.setColorAt(1, QColor(0x12, 0x35, 0x62));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRect(screen);
    // A square is 46 / 8 = 5.75 units wide: 2.9 px at size 32 but only 1.4 px at 16, so small
    // icons go without the strip.
    if (size >= 32) {
        const double squareWidth = screen.width() / 8;
        for (int i = 0; i < 8; ++i) {
            painter.setBrush(i % 2 ? QColor(0x8b, 0x5a, 0x2b) : QColor(0xe8, 0xd0, 0xa0));
            painter.drawRect(QRectF(screen.left() + i * squareWidth, 35, squareWidth, 6));
        }
    }

    // The pawn: head, collar, flared body and base as one outline.
    QPainterPath pawn;
    pawn.addEllipse(QPointF(32, 18.5), 5, 5);
    QPainterPath collar;
    collar.addRoundedRect(QRectF(26.5, 23, 11, 3.5), 1.5, 1.5);
    QPainterPath body;
    body.moveTo(29, 26);
    body.lineTo(35, 26);
    body.cubicTo(35, 30, 37.5, 33, 40, 35);
    body.lineTo(24, 35);
    body.cubicTo(26.5, 33, 29, 30, 29, 26);
    body.closeSubpath();
    QPainterPath base;
    base.addRoundedRect(QRectF(22, 34.5, 20, 4.5), 1.5, 1.5);
    // Merging the overlapping parts removes their inner edges; drawn separately, the pen would
    // stroke a seam at each joint.
    pawn = pawn.united(collar).united(body).united(base);
    painter.setPen(QPen(QColor(0x2a, 0x20, 0x14), 1.4));
    painter.setBrush(QColor(0xf6, 0xee, 0xdc));
    painter.drawPath(pawn);

    painter.restore();
}

QIcon makeConfigIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap starts with undefined pixels, and the shapes leave the corners uncovered.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintConfigIcon(painter, size);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
