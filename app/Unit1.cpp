#include "app/Unit1.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <string>

#include "app/application.h"
#include "app/form_scale.h"
#include "model/input_order.h"
#include "model/tec_model.h"
#include "platform/decimal_separator.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane {

namespace {

char CurrentDecimalSeparator() {
    const TApplication* application = TApplication::Current();
    return application != nullptr ? application->DecimalSeparator() : ReadDecimalSeparator();
}

qreal ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : kDesignPixelsPerInch;
}

// The window opens on the primary screen, in its area that panels and docks leave free.
QRect ScreenAvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

std::string FieldText(const QLineEdit& field) {
    return field.text().toStdString();
}

long double FloatField(const QLineEdit& field, char separator) {
    return ParseFloatText(FieldText(field), separator);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setupUi(this);
    ScaleFormToScreen(*this, ScreenPixelsPerInch(), ScreenAvailableArea());

    // Unit1.ui holds the default decimals with ","; written with the locale's separator
    // they are numbers under every locale, not only under those that use ",".
    const QChar separator = QLatin1Char(CurrentDecimalSeparator());
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit6}) {
        field->setText(field->text().replace(QLatin1Char(','), separator));
    }

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::Button1Click(QObject* /*Sender*/) {
    const char separator = CurrentDecimalSeparator();
    ModelInputs inputs;
    // A float field's rounding to 32 bits is done before the next field's text is looked at,
    // so its overflow ends the calculation before that text can fail to convert.
    ReadInputsInOrder([&] { inputs.longitude = StoreSingle(FloatField(*Edit2, separator)); },
                      [&] { inputs.ut = StoreSingle(FloatField(*Edit3, separator)); },
                      [&] { inputs.latitude = StoreSingle(FloatField(*Edit1, separator)); },
                      [&] {
                          // The month and day fields are read after the F10.7 text and before
                          // its rounding: a month or day that does not convert is reported in
                          // place of an f107 overflow.
                          const long double f107 = FloatField(*Edit6, separator);
                          inputs.month = ParseIntegerText(FieldText(*Edit4));
                          inputs.day = ParseIntegerText(FieldText(*Edit5));
                          inputs.f107 = StoreSingle(f107);
                      });
    Edit7->setText(QString::fromStdString(FormatResultText(ComputeTec(inputs), separator)));
    // A result longer than the field shows its leading digits; the field scrolls to the rest.
    Edit7->setCursorPosition(0);
}

void TForm1::Button2Click(QObject* /*Sender*/) {
    close();
}

}  // namespace orvane
