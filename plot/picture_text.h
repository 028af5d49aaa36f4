// Fonts and text placement shared by the pictures.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace orvane {

// The sans-serif font of the pictures at a pixel size.
QFont PictureFont(int pixelSize, bool bold = false);

// Where a text is anchored: each of horizontal and vertical is -1 (left/top), 0 (centre) or
// 1 (right/bottom) of the text relative to `at`.
struct TextAnchor {
    int horizontal = 0;
    int vertical = 0;
};

void DrawAnchoredText(QPainter& painter, QPointF at, const QString& text, TextAnchor anchor);

// The text turned a quarter anticlockwise (reading upwards), centred on `at`.
void DrawUpwardText(QPainter& painter, QPointF at, const QString& text);

}  // namespace orvane
