// The application object: title, icon, decimal separator, the forms it owns, the message loop,
// and the guard that shows every error escaping the handling of an event in the error box.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace orvane {

// The longest application title; longer names are cut.
inline constexpr int kMaxApplicationTitleLength = 255;

// The title derived from a program file's path: the name after the last "/" or "\", cut at its
// first "." (everything from the first dot on is dropped), every character after the first in
// lower case, at most 255 characters.
QString ApplicationTitleFromPath(const QString& programPath);

// The text an error box shows for a message: a full stop is appended when the message is not
// empty and its last byte lies above "." (0x2E), so after letters, digits, ":", "?" and every
// byte of a multi-byte character, but not after ".", "!", ")", "'" or a blank.
std::string WithFullStop(std::string_view message);

// What one error box shows.
struct ErrorBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Shows an error box and returns when it is closed. Tests replace the presenter to see the box
// without a modal loop.
using ErrorBoxPresenter = std::function<void(const ErrorBox&)>;

// The real box: an application-modal message box (no other window of the program takes input
// while it is up); the window that was active before is activated again once it is closed.
void PresentErrorBoxModally(const ErrorBox& box);

class TApplication : public QApplication {
public:
    // Reads the title from the program file's name, sets the window icon ":/MAINICON" when the
    // program links one, and reads the locale's decimal separator.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The one application object, or null when none exists.
    static TApplication* Current();

    const QString& ApplicationTitle() const { return title_; }

    // The separator that number texts use; read at start-up and again on a locale change.
    char DecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    // Replaces the presenter of error boxes; returns the one it replaces.
    ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);
    void PresentErrorBox(const ErrorBox& box) const;

    // The first step of the program entry. No initialisation hook is registered, so it has
    // nothing to do.
    void Initialize() {}

    // Creates a form owned by the application; the first one becomes the main window. The
    // reference is null while the form is built and stays null when building it fails.
    template <class Form>
    void CreateForm(QPointer<Form>& reference) {
        reference = nullptr;
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main window and runs the message loop until the main window is closed.
    void Run();

    // Ends the message loop at its next step.
    void Terminate();

    // Shows an error that escaped a handler: releases any mouse grab, then the error box. An
    // error that is not an Exception gives a box without text.
    void HandleException(std::exception_ptr error);

    // Called with an exception that left an event handler run by RunGuarded: shown as soon as
    // the delivery of the current event has ended, or at once when no event is being delivered.
    void HoldException(std::exception_ptr error);

    // The message guard: every event is delivered inside it. An exception escaping the
    // delivery is caught here, after the handler has been left, and shown; the program then
    // goes on with the next event. A close of the main window ends the message loop.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void AdoptForm(std::unique_ptr<QWidget> form);
    void HandleHeldExceptions();

    QString title_;
    char decimalSeparator_ = '.';
    ErrorBoxPresenter presenter_;
    std::vector<std::unique_ptr<QWidget>> forms_;
    std::vector<std::exception_ptr> heldExceptions_;
    int deliveryDepth_ = 0;
};

// Shows one exception in the error box: the message by the full-stop rule, the application's
// title as caption, the error icon and one "OK" button.
void ShowErrorBox(const Exception& error);

// Runs an event handler of a form. Qt's signal machinery must not be unwound by an exception,
// so an exception leaving the handler is handed to the application object, which shows it after
// the event that fired the handler has been delivered. Without an application object the
// exception goes on to the caller.
void RunGuarded(const std::function<void()>& handler);

// Binds a signal of `sender` to a handler of `form` taking the sender, run through RunGuarded.
template <class Sender, class Signal, class Form>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Form* form,
                                       void (Form::*handler)(QObject*)) {
    return QObject::connect(sender, signal, form, [sender, form, handler] {
        RunGuarded([&] { (form->*handler)(sender); });
    });
}

// The program entry's guard around its steps (initialise, create the main window, run). An
// Exception is shown by ShowErrorBox; anything else is replaced by an Exception with an empty
// message and shown the same way. The entry's result is always 0.
int RunProgramEntry(const std::function<void()>& steps);

}  // namespace orvane
