#include "app/form_scale.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "app/frame_placement.h"

namespace orvane {

namespace {

constexpr const char* kFontHeightProperty = "fontHeight";
constexpr const char* kFramePositionProperty = "framePosition";
constexpr const char* kDesignFontFamily = "MS Sans Serif";

// Room a button's frame takes from its caption, on each side together.
constexpr int kButtonCaptionMargin = 6;

// The narrowest the fonts are made to fit the captions, and the step towards it.
constexpr qreal kNarrowestFonts = 0.5;
constexpr qreal kNarrowingStep = 0.02;

// The design font is not on this system; the substitutes have similar, slightly wider shapes.
void SubstituteDesignFont() {
    static const bool substituted = [] {
        QFont::insertSubstitutions(QString::fromLatin1(kDesignFontFamily),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                                    QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
}

QRect ScaleRect(const QRect& rect, qreal screenPixelsPerInch) {
    return {ScaleLength(rect.x(), screenPixelsPerInch), ScaleLength(rect.y(), screenPixelsPerInch),
            ScaleLength(rect.width(), screenPixelsPerInch),
            ScaleLength(rect.height(), screenPixelsPerInch)};
}

// The character height in pixels set in the form file, or 0 when the widget sets none.
int DesignFontHeight(const QWidget& widget) {
    bool valid = false;
    const int height = widget.property(kFontHeightProperty).toInt(&valid);
    return valid ? std::abs(height) : 0;
}

void SetFontHeights(const QList<QWidget*>& widgets, qreal screenPixelsPerInch, qreal narrowing) {
    for (QWidget* widget : widgets) {
        const int designHeight = DesignFontHeight(*widget);
        if (designHeight == 0) continue;
        QFont font = widget->font();
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(std::max(
            1, qRound(designHeight * screenPixelsPerInch / kDesignPixelsPerInch * narrowing)));
        widget->setFont(font);
    }
}

bool CaptionFits(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->fontMetrics().horizontalAdvance(button->text()) + kButtonCaptionMargin <=
               button->width();
    }
    return true;
}

bool AllCaptionsFit(const QList<QWidget*>& controls) {
    return std::all_of(controls.begin(), controls.end(),
                       [](const QWidget* control) { return CaptionFits(*control); });
}

QSize ScaleSize(const QSize& size, qreal screenPixelsPerInch) {
    return {ScaleLength(size.width(), screenPixelsPerInch),
            ScaleLength(size.height(), screenPixelsPerInch)};
}

void PlaceFrame(QWidget& form, qreal screenPixelsPerInch, const QRect& availableArea) {
    const QSize designFrame = form.size();
    const QVariant framePosition = form.property(kFramePositionProperty);
    if (framePosition.isValid()) {
        const QPoint position = framePosition.toPoint();
        const QPoint designed(ScaleLength(position.x(), screenPixelsPerInch),
                              ScaleLength(position.y(), screenPixelsPerInch));
        // The frame's real size is known only once it is shown; the designed frame, scaled,
        // stands for it.
        form.move(availableArea.isEmpty()
                      ? designed
                      : FramePositionOnScreen(designed, ScaleSize(designFrame, screenPixelsPerInch),
                                              availableArea));
    }
    form.resize(ScaleSize(designFrame - kDesignFrameAllowance, screenPixelsPerInch));
}

}  // namespace

int ScaleLength(int length, qreal screenPixelsPerInch) {
    return qRound(length * screenPixelsPerInch / kDesignPixelsPerInch);
}

void ScaleFormToScreen(QWidget& form, qreal screenPixelsPerInch, const QRect& availableArea) {
    SubstituteDesignFont();
    PlaceFrame(form, screenPixelsPerInch, availableArea);

    const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        control->setGeometry(ScaleRect(control->geometry(), screenPixelsPerInch));
    }

    QList<QWidget*> fontOwners = controls;
    fontOwners.prepend(&form);
    qreal narrowing = 1.0;
    SetFontHeights(fontOwners, screenPixelsPerInch, narrowing);
    while (!AllCaptionsFit(controls) && narrowing - kNarrowingStep >= kNarrowestFonts) {
        narrowing -= kNarrowingStep;
        SetFontHeights(fontOwners, screenPixelsPerInch, narrowing);
    }
}

}  // namespace orvane
