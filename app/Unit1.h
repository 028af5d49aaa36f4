// The main window "ORVANE 4": six input fields, "Calc", the result field and "Exit".
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui_Unit1.h"

namespace orvane {

// The controls come from the form file Unit1.ui, scaled to the screen's resolution.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // "Calc": reads the six fields, computes TEC with the coefficient file of the current
    // directory and writes it into Edit7. Catches nothing: every error leaves it before Edit7 is
    // written.
    void Button1Click(QObject* Sender);

    // "Exit": closes the window, which ends the program.
    void Button2Click(QObject* Sender);
};

// The main window, null until it has been created and after it is gone.
inline QPointer<TForm1> Form1;

}  // namespace orvane
