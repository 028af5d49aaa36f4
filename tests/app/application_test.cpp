/*
 * Tests of the application object, from pure text functions up to real message boxes. Titles and
 * messages are checked through parameter tables; after that, exceptions are thrown from event
 * handlers, from a bound click handler and from the program entry, and each test looks at the
 * error box that results. RecordedBoxes swaps the presenter so that such a box is stored instead
 * of opened, while the last test lets the real box open and reads it from a timer. All of them
 * work on the one application object created in main, so a main window or separator set by one
 * test is still there for the next in the same process.
 */
#include "app/application.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorded_boxes.h"

namespace orvane {
namespace {

// Current() is dereferenced unchecked because main creates the application before it runs the
// tests. Static initializers and parameter lists are evaluated earlier, so they must not call
// this.
TApplication& Application() {
    return *TApplication::Current();
}

using test::RecordedBoxes;

struct TitleCase {
    const char* path;
    const char* title;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its path
// instead of dumping the struct's bytes.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << '"' << c.path << '"';
}

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FollowsTheProgramFileName) {
    EXPECT_EQ(ApplicationTitleFromPath(QString::fromUtf8(GetParam().path)).toStdString(),
              GetParam().title);
}

// The rows fix these rules: both '/' and '\' end a directory, the name is cut at its first dot,
// the first character is kept and the rest is lower-cased. TEC.CALC.EXE thus becomes Tec and not
// Tec.calc, project1 keeps its small p, and .hidden has nothing before its dot and gives an empty
// title. A dot in a directory, as in build.dir, does not count, and Ä shows that the lower-casing
// works on characters, not bytes.
INSTANTIATE_TEST_SUITE_P(Names, ApplicationTitleTest,
                         ::testing::Values(TitleCase{"/usr/local/bin/Project1", "Project1"},
                                           TitleCase{"C:\\Programs\\Project1.exe", "Project1"},
                                           TitleCase{"C:\\Programs\\TEC.CALC.EXE", "Tec"},
                                           TitleCase{"/opt/tools/PROJECT1", "Project1"},
                                           TitleCase{"project1", "project1"},
                                           TitleCase{"/home/user/build.dir/Calc", "Calc"},
                                           TitleCase{"/mixed\\sep/ars\\Last.x/y", "y"},
                                           TitleCase{"D:\\a/b\\Mixed.Exe", "Mixed"},
                                           TitleCase{"/bin/.hidden", ""}, TitleCase{"/bin/", ""},
                                           TitleCase{"/bin/ÄRGER.bin", "Ärger"}));

// The limit includes the first character: of the 301 characters given, P and 254 of the 300 X
// remain, the latter lower-cased.
TEST(ApplicationTitle, IsCutAt255Characters) {
    const QString name = QStringLiteral("P") + QString(300, QLatin1Char('X'));
    const QString title = ApplicationTitleFromPath(QStringLiteral("/bin/") + name);
    EXPECT_EQ(title, QStringLiteral("P") + QString(254, QLatin1Char('x')));
}

// The title is that of the test executable, so renaming the target breaks this and each caption
// expected as app_tests.
TEST(ApplicationTitle, OfTheRunningProgramComesFromItsFileName) {
    EXPECT_EQ(Application().ApplicationTitle(), QStringLiteral("app_tests"));
}

struct FullStopCase {
    const char* message;
    const char* shown;
};

void PrintTo(const FullStopCase& c, std::ostream* out) {
    *out << '"' << c.message << '"';
}

class FullStopTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopTest, IsAddedAfterCharactersAboveThePoint) {
    EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

// The last byte is compared with '.', code 46, and a full stop is added when it is greater. Hence
// '?' (63), ':' (58), ']' (93) and '/' (47) get one, while '!' (33), ')' (41), the quote (39), '-'
// (45), ',' (44), blank and tab do not. The ü ends in the UTF-8 byte 0xBC, which has to count as
// 188; read as a signed char it would be negative and get none. An empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    LastCharacters, FullStopTest,
    ::testing::Values(FullStopCase{"Floating point overflow", "Floating point overflow."},
                      FullStopCase{"ends with a digit 7", "ends with a digit 7."},
                      FullStopCase{"Already ends.", "Already ends."},
                      FullStopCase{"Stop!", "Stop!"}, FullStopCase{"(aside)", "(aside)"},
                      FullStopCase{"'x' is not", "'x' is not."}, FullStopCase{"'x'", "'x'"},
                      FullStopCase{"a question?", "a question?."},
                      FullStopCase{"a list:", "a list:."}, FullStopCase{"[set]", "[set]."},
                      FullStopCase{"minus -", "minus -"}, FullStopCase{"comma,", "comma,"},
                      FullStopCase{"slash/", "slash/."}, FullStopCase{"blank ", "blank "},
                      FullStopCase{"tab\t", "tab\t"}, FullStopCase{"Grüße ü", "Grüße ü."},
                      FullStopCase{"", ""}));

TEST(ErrorBox, ShowsTheMessageWithTheTitleTheErrorIconAndOk) {
    RecordedBoxes recorded;
    ShowErrorBox(EConvertError("'abc' is not a valid floating point value"));
    // ASSERT and not EXPECT, because front() on an empty vector is undefined.
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    const ErrorBox& box = recorded.Boxes().front();
    EXPECT_EQ(box.caption, QStringLiteral("app_tests"));
    EXPECT_EQ(box.text, QStringLiteral("'abc' is not a valid floating point value."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// No lone full stop may appear for an empty message, and the caption is there all the same.
TEST(ErrorBox, OfAnEmptyMessageHasNoText) {
    RecordedBoxes recorded;
    ShowErrorBox(Exception(""));
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_TRUE(recorded.Boxes().front().text.isEmpty());
    EXPECT_EQ(recorded.Boxes().front().caption, QStringLiteral("app_tests"));
}

// A widget whose handling of one event type raises what it is given.
class ThrowingWidget : public QWidget {
public:
    explicit ThrowingWidget(std::function<void()> raise) : raise_(std::move(raise)) {}
    int handledEvents = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            // Counted before the throw, since the lines after raise_() are not reached when it
            // throws.
            ++handledEvents;
            raise_();
        }
        // Other events, such as those that show() causes, get the normal widget handling.
        return QWidget::event(event);
    }

private:
    std::function<void()> raise_;
};

// sendEvent delivers synchronously, so an exception that was not caught on the way would come out
// of it and fail the test. The second event shows that the widget still receives events after the
// first error.
TEST(MessageGuard, ShowsAnExceptionFromAnEventHandlerAndGoesOn) {
    RecordedBoxes recorded;
    ThrowingWidget widget([] { throw EOverflow(); });
    QEvent first(QEvent::User);
    QApplication::sendEvent(&widget, &first);
    QEvent second(QEvent::User);
    QApplication::sendEvent(&widget, &second);
    EXPECT_EQ(widget.handledEvents, 2);
    ASSERT_EQ(recorded.Boxes().size(), 2u);
    EXPECT_EQ(recorded.Boxes()[0].text, QStringLiteral("Floating point overflow."));
}

// std::runtime_error lies outside the Exception hierarchy: a box still appears, but the what()
// text is not passed on to the user.
TEST(MessageGuard, ShowsAnEmptyBoxForWhatIsNotAnException) {
    RecordedBoxes recorded;
    ThrowingWidget widget([] { throw std::runtime_error("not one of ours"); });
    QEvent event(QEvent::User);
    QApplication::sendEvent(&widget, &event);
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_TRUE(recorded.Boxes().front().text.isEmpty());
}

// A grab that was still held would send mouse input to the widget instead of the box. The test
// uses a presenter of its own because it needs the grabber at the moment the box would open, not
// afterwards.
TEST(MessageGuard, ReleasesTheMouseGrabBeforeTheBox) {
    QWidget* grabberWhileShown = nullptr;
    const ErrorBoxPresenter previous = Application().SetErrorBoxPresenter(
        [&](const ErrorBox&) { grabberWhileShown = QWidget::mouseGrabber(); });
    ThrowingWidget widget([] { throw Exception("grabbed"); });
    widget.show();
    widget.grabMouse();
    // Without a grab to begin with, the null expected below would prove nothing.
    ASSERT_EQ(QWidget::mouseGrabber(), &widget);
    QEvent event(QEvent::User);
    QApplication::sendEvent(&widget, &event);
    // The presenter refers to a local variable, so it has to be replaced before this function
    // returns.
    Application().SetErrorBoxPresenter(previous);
    EXPECT_EQ(grabberWhileShown, nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A handler bound with ConnectHandler that raises: the error is shown once the click has been
// delivered, not thrown through the signal.
class HandlerForm : public QWidget {
public:
    // The button is both a member and a child of the form. Members are destroyed before the
    // QWidget base, so the button has left the parent's child list by the time the base deletes
    // its children.
    HandlerForm() : button(this) {
        ConnectHandler(&button, &QPushButton::clicked, this, &HandlerForm::ButtonClick);
    }
    void ButtonClick(QObject* sender) {
        // Stored before the throw, so that the test can still read it.
        senderSeen = sender;
        throw EConvertError("'x' is not a valid integer value");
    }
    QPushButton button;
    QObject* senderSeen = nullptr;
};

// click() emits the signal directly and not from a delivered event, so the exception has to be
// stopped between the signal and the handler. The box is already recorded when click() returns.
TEST(MessageGuard, ShowsAnErrorFromABoundHandlerWithTheSender) {
    RecordedBoxes recorded;
    HandlerForm form;
    form.button.click();
    EXPECT_EQ(form.senderSeen, &form.button);
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_EQ(recorded.Boxes().front().text, QStringLiteral("'x' is not a valid integer value."));
}

// The exit code stays 0 after a failure; the box is the one sign of it.
TEST(ProgramEntry, ShowsAnExceptionAndReturnsZero) {
    RecordedBoxes recorded;
    EXPECT_EQ(RunProgramEntry([] { throw Exception("Cannot create the window"); }), 0);
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_EQ(recorded.Boxes().front().text, QStringLiteral("Cannot create the window."));
}

TEST(ProgramEntry, ShowsAnEmptyBoxForAnythingElseAndReturnsZero) {
    RecordedBoxes recorded;
    EXPECT_EQ(RunProgramEntry([] { throw 42; }), 0);
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_TRUE(recorded.Boxes().front().text.isEmpty());
}

class FailingForm : public QWidget {
public:
    FailingForm() { throw Exception("no resources for the window"); }
};

// The constructor throws inside CreateForm, so Run() is not reached and no message loop starts
// that would have to be ended. The null main form also relies on no earlier test of this process
// having created one.
TEST(ProgramEntry, AFormThatFailsToBuildLeavesNoMainWindowAndANullReference) {
    RecordedBoxes recorded;
    QPointer<FailingForm> reference;
    EXPECT_EQ(RunProgramEntry([&] {
                  Application().Initialize();
                  Application().CreateForm(reference);
                  Application().Run();
              }),
              0);
    EXPECT_TRUE(reference.isNull());
    EXPECT_EQ(Application().MainForm(), nullptr);
    ASSERT_EQ(recorded.Boxes().size(), 1u);
    EXPECT_EQ(recorded.Boxes().front().text, QStringLiteral("no resources for the window."));
}

// The application object has one main window for its lifetime, so this runs only as the first
// test of its process to create one (as ctest runs each test).
TEST(ProgramEntry, OnlyClosingTheMainWindowEndsTheMessageLoop) {
    if (Application().MainForm() != nullptr) GTEST_SKIP() << "a main window exists already";
    QPointer<QWidget> mainForm;
    Application().CreateForm(mainForm);
    ASSERT_EQ(Application().MainForm(), mainForm.data());

    // Both timers run inside the message loop. The first shows and closes another window, then
    // queues the second, which can fire only if the loop has outlived that close. It sets the flag
    // and closes the main window, which lets Run() return.
    QWidget other;
    bool otherClosedWhileRunning = false;
    QTimer::singleShot(0, &other, [&] {
        other.show();
        other.close();
        QTimer::singleShot(0, mainForm, [&] {
            otherClosedWhileRunning = true;
            mainForm->close();
        });
    });
    EXPECT_EQ(RunProgramEntry([] { Application().Run(); }), 0);
    EXPECT_TRUE(otherClosedWhileRunning);
    EXPECT_FALSE(mainForm->isVisible());
}

// The comma is set first so that the point can only come from reading the locale again. LC_ALL
// overrides the other locale variables, and both it and the new separator stay set for the rest of
// the process.
TEST(DecimalSeparator, IsReadAgainOnALocaleChange) {
    Application().SetDecimalSeparator(',');
    ASSERT_EQ(setenv("LC_ALL", "C", 1), 0);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&Application(), &change);
    EXPECT_EQ(Application().DecimalSeparator(), '.');
}

TEST(Icon, IsTheProgramsOwn) {
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(RealErrorBox, IsModalWithTheTitleTheErrorIconAndOneOkButton) {
    // This window is made active first so that the end of the test can check that activation
    // returns to it.
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));

    QString caption, text;
    // The starting values differ from the expected ones, so a timer that did not get to read the
    // box makes the expectations fail.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    // ShowErrorBox blocks in the box's own event loop, so the timer has to be queued before the
    // call. It copies what it needs while the box exists, then clicks Ok, without which the call
    // would not return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    ShowErrorBox(EOverflow());
    EXPECT_EQ(caption, QStringLiteral("app_tests"));
    EXPECT_EQ(text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // A field's text in a message is shown as typed, never read as markup.
    EXPECT_EQ(format, Qt::PlainText);
    // The window that was active before is active again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
}

}  // namespace
}  // namespace orvane
