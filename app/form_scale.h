// Places a form laid out in its .ui file for one screen resolution on the actual screen.
#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

class QWidget;

namespace orvane {

// The pixels per inch of the screen the forms were laid out for.
inline constexpr int kDesignPixelsPerInch = 120;

// The share of a form's outer size (as laid out) taken by its frame at the design resolution: a
// sizing border of 4 pixels on each side and a caption of 26 pixels.
inline constexpr QSize kDesignFrameAllowance{8, 34};

// A length of the form file on a screen of `screenPixelsPerInch`, rounded to whole pixels.
int ScaleLength(int length, qreal screenPixelsPerInch);

// Scales the form and its controls from the design resolution to the screen's: the frame's
// position (dynamic property "framePosition") and outer size (the form's size in its .ui file),
// every control's place and size, and every font height (dynamic property "fontHeight", in
// pixels, negative for the height of the characters). Where the substitute font is wider than
// the one the form was designed with, all fonts are narrowed by one common factor, just enough
// for every label's and button's caption to fit its control. A frame that would reach beyond
// `availableArea` (the screen without its panels; empty when unknown) at its designed position
// is moved onto it, its size and layout unchanged.
void ScaleFormToScreen(QWidget& form, qreal screenPixelsPerInch, const QRect& availableArea);

}  // namespace orvane
