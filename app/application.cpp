#include "app/application.h"

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/decimal_separator.h"

namespace orvane {

namespace {

TApplication* currentApplication = nullptr;

constexpr const char* kIconResource = ":/MAINICON";

// The length of `text` cut to at most `limit` UTF-16 units without splitting a surrogate pair.
qsizetype CutLength(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return text.size();
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// Writes what could not be shown in a box to the standard error stream, the last resort.
void ReportUnshownError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

QString ApplicationTitleFromPath(const QString& programPath) {
    const qsizetype lastSeparator =
        std::max(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf('\\'));
    QString name = programPath.mid(lastSeparator + 1);
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    if (firstDot >= 0) name.truncate(firstDot);
    if (name.isEmpty()) return name;

    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    QString title = name.left(firstLength) + name.mid(firstLength).toLower();
    title.truncate(CutLength(title, kMaxApplicationTitleLength));
    return title;
}

std::string WithFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

void PresentErrorBoxModally(const ErrorBox& box) {
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox messageBox(box.icon, box.caption, box.text, box.buttons);
    // A field's text is shown as typed, never read as markup.
    messageBox.setTextFormat(Qt::PlainText);
    messageBox.setWindowModality(Qt::ApplicationModal);
    messageBox.exec();
    if (previouslyActive) previouslyActive->activateWindow();
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(ApplicationTitleFromPath(applicationFilePath())),
      decimalSeparator_(ReadDecimalSeparator()),
      presenter_(PresentErrorBoxModally) {
    currentApplication = this;
    // Only the close of the main window ends the program, not the close of the last window.
    setQuitOnLastWindowClosed(false);
    if (QFile::exists(QString::fromLatin1(kIconResource))) {
        setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    }
}

TApplication::~TApplication() {
    // The forms go before the application object they belong to, the main window last.
    while (!forms_.empty()) forms_.pop_back();
    currentApplication = nullptr;
}

TApplication* TApplication::Current() {
    return currentApplication;
}

ErrorBoxPresenter TApplication::SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
    return std::exchange(presenter_, std::move(presenter));
}

void TApplication::PresentErrorBox(const ErrorBox& box) const {
    presenter_(box);
}

void TApplication::AdoptForm(std::unique_ptr<QWidget> form) {
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    QWidget* mainForm = MainForm();
    if (mainForm == nullptr) return;
    mainForm->show();
    exec();
}

void TApplication::Terminate() {
    exit(0);
}

void TApplication::HandleException(std::exception_ptr error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Exception& exception) {
        ShowErrorBox(exception);
    } catch (...) {
        ShowErrorBox(Exception(""));
    }
}

void TApplication::HoldException(std::exception_ptr error) {
    if (deliveryDepth_ > 0) {
        heldExceptions_.push_back(std::move(error));
    } else {
        HandleException(std::move(error));
    }
}

void TApplication::HandleHeldExceptions() {
    std::vector<std::exception_ptr> errors = std::exchange(heldExceptions_, {});
    for (std::exception_ptr& error : errors) HandleException(std::move(error));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    ++deliveryDepth_;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        heldExceptions_.push_back(std::current_exception());
    }
    --deliveryDepth_;

    if (event->type() == QEvent::Close && receiver == MainForm() && event->isAccepted()) {
        Terminate();
    }
    if (!heldExceptions_.empty()) {
        HandleHeldExceptions();
        handled = true;
    }
    return handled;
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) decimalSeparator_ = ReadDecimalSeparator();
    return QApplication::event(event);
}

void ShowErrorBox(const Exception& error) {
    ErrorBox box;
    try {
        box.text = QString::fromStdString(WithFullStop(error.Message()));
        TApplication* application = TApplication::Current();
        if (application == nullptr) {
            ReportUnshownError(box.text);
            return;
        }
        box.caption = application->ApplicationTitle();
        application->PresentErrorBox(box);
    } catch (...) {
        // Showing the box failed (out of memory, a failing presenter): nothing is left to
        // show it with but the error stream.
        ReportUnshownError(box.text);
    }
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        TApplication* application = TApplication::Current();
        if (application == nullptr) throw;
        application->HoldException(std::current_exception());
    }
}

int RunProgramEntry(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const Exception& error) {
        ShowErrorBox(error);
    } catch (...) {
        ShowErrorBox(Exception(""));
    }
    return 0;
}

}  // namespace orvane
