#include "plot/picture_text.h"

#include <QFontMetricsF>
#include <algorithm>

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

namespace {

// The longest start of `word` (at least one character) no wider than `width`.
qsizetype FittingPrefix(const QFontMetricsF& metrics, const QString& word, double width) {
    qsizetype length = 1;
    while (length < word.size() && metrics.horizontalAdvance(word.left(length + 1)) <= width)
        ++length;
    return length;
}

// Greedy word wrap: each line takes as many words as fit; a word too wide for a line of its own
// is cut where the width ends.
QStringList WrapWords(const QFontMetricsF& metrics, const QString& text, double width) {
    QStringList lines;
    QString line;
    for (QString word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + ' ' + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines.push_back(line);
        while (metrics.horizontalAdvance(word) > width) {
            const qsizetype cut = FittingPrefix(metrics, word, width);
            lines.push_back(word.left(cut));
            word = word.mid(cut);
        }
        line = word;
    }
    if (!line.isEmpty()) lines.push_back(line);
    return lines;
}

}  // namespace

TitleLines FitTitle(const QString& title, int wantedPixelSize, double width, double height) {
    const int wanted = std::max(wantedPixelSize, 1);
    // One line while it stays at three quarters of the size or more, then wrapped lines.
    for (int size = wanted; size * 4 >= wanted * 3; --size) {
        const QFontMetricsF metrics(PictureFont(size, true));
        if (metrics.horizontalAdvance(title) <= width && metrics.height() <= height)
            return {size, title.isEmpty() ? QStringList() : QStringList{title}};
    }
    const int smallest = std::max(1, wanted / 2);
    TitleLines fitted;
    for (int size = wanted; size >= smallest; --size) {
        const QFontMetricsF metrics(PictureFont(size, true));
        fitted = {size, WrapWords(metrics, title, width)};
        if (static_cast<double>(fitted.lines.size()) * metrics.height() <= height) break;
    }
    return fitted;
}

void DrawTitle(QPainter& painter, const QRectF& box, const QString& title, int wantedPixelSize) {
    const TitleLines fitted = FitTitle(title, wantedPixelSize, box.width(), box.height());
    painter.setFont(PictureFont(fitted.pixelSize, true));
    const double lineHeight = QFontMetricsF(painter.font()).height();
    double y = box.center().y() - lineHeight * static_cast<double>(fitted.lines.size() - 1) / 2.0;
    for (const QString& line : fitted.lines) {
        DrawAnchoredText(painter, QPointF(box.center().x(), y), line, {0, 0});
        y += lineHeight;
    }
}

}  // namespace orvane
