// Fonts and text placement shared by the pictures.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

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

// A title laid out to fit a box: on one line at the largest pixel size, down to three quarters of
// the wanted one, at which it fits; else wrapped at the largest size down to half of it at which
// the lines fit the box's width and height (at half size the lines still fit the width and may
// run below the box). A word wider than the box is broken inside.
struct TitleLines {
    int pixelSize = 0;
    QStringList lines;
};
TitleLines FitTitle(const QString& title, int wantedPixelSize, double width, double height);

// The title in bold, fitted to `box` and centred in it line by line.
void DrawTitle(QPainter& painter, const QRectF& box, const QString& title, int wantedPixelSize);

}  // namespace orvane
