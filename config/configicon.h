#pragma once
// The dialog's icon, painted at start: a monitor with a pawn on its screen.

#include <QIcon>

class QPainter;

// Paints the icon into a size x size square at the painter's origin.
void paintConfigIcon(QPainter& painter, int size);
// The icon at the usual small and big sizes (16 to 64 px).
QIcon makeConfigIcon();
