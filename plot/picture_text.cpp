#include "plot/picture_text.h"

#include <QFontMetricsF>

namespace orvane {

QFont PictureFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void DrawAnchoredText(QPainter& painter, QPointF at, const QString& text, TextAnchor anchor) {
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(text);
    const double x = at.x() - width * (anchor.horizontal + 1) / 2.0;
    // The baseline sits `ascent` below the top of the text.
    const double top = at.y() - metrics.height() * (anchor.vertical + 1) / 2.0;
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
}

void DrawUpwardText(QPainter& painter, QPointF at, const QString& text) {
    painter.save();
    painter.translate(at);
    painter.rotate(-90.0);
    DrawAnchoredText(painter, QPointF(0, 0), text, {0, 0});
    painter.restore();
}

}  // namespace orvane
