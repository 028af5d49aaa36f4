/*
 * Drives a real TForm1 through its own widgets and compares what it displays with the model called
 * directly. WindowTest prepares a directory with a coefficient file, the decimal separator and a
 * presenter that records error boxes, and only then builds the form, which depends on all three. A
 * test fills the fields and presses Calc, after which either Edit7 holds a new result or a box has
 * been recorded. SeparatorTest and FailedCalcTest repeat this over parameters, and the remaining
 * tests cover layout, focus, keys, a missing or unsuitable file and the real box.
 */
#include "app/Unit1.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/form_scale.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"
#include "recorded_boxes.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::RecordedBoxes;

TApplication& Application() {
    return *TApplication::Current();
}

// Expected lengths are scaled by what the screen reports, so the layout tests are not tied to one
// resolution.
qreal ScreenPixelsPerInch() {
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// A window in a fresh current directory that holds a coefficient file, with the decimal
// separator given, whose error boxes are recorded.
class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(char separator = ',') : separator_(separator) {}

    // The separator must be set before the form is built, because the default texts are written
    // with it: 45,0 under a comma, 45.0 under a point.
    void SetUp() override {
        test::WriteCoefficientFile(CoefficientFile(), test::RandomCoefficients(4));
        Application().SetDecimalSeparator(separator_);
        form_ = std::make_unique<TForm1>();
    }

    std::filesystem::path CoefficientFile() const { return directory_ / kCoefficientFileName; }

    // Keyboard focus exists only in an active window, so tests that look at focusWidget() call
    // this first. The ASSERT ends this helper, not the test that called it.
    void ShowActive() {
        form_->show();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    // The click is delivered synchronously: when this returns, the handler has finished and its
    // result or its box is there.
    void PressCalc() { QTest::mouseClick(form_->Button1, Qt::LeftButton); }

    // The expectation comes from the same model and formatting, so these tests check how the form
    // passes values in and out, not whether the model's numbers are right.
    std::string Expected(const ModelInputs& inputs) const {
        return FormatResultText(ComputeTec(inputs, CoefficientFile().string()), separator_);
    }

    std::string Result() const { return form_->Edit7->text().toStdString(); }

    // The texts come in the order the boxes were raised. Comparing the whole vector therefore
    // checks the number of boxes as well.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const ErrorBox& box : boxes_.Boxes()) texts.push_back(box.text.toStdString());
        return texts;
    }

    // The parameters follow the order in which the form reads its fields, longitude first. That
    // differs from the numbering of the edits and from ModelInputs, which begins with the
    // latitude.
    void SetFields(const char* lon, const char* ut, const char* lat, const char* f107,
                   const char* month, const char* day) {
        form_->Edit2->setText(QString::fromUtf8(lon));
        form_->Edit3->setText(QString::fromUtf8(ut));
        form_->Edit1->setText(QString::fromUtf8(lat));
        form_->Edit6->setText(QString::fromUtf8(f107));
        form_->Edit4->setText(QString::fromUtf8(month));
        form_->Edit5->setText(QString::fromUtf8(day));
    }

    // The order of these members matters. inDirectory_ uses directory_ in its initializer and so
    // has to follow it, and form_ comes last so that it is destroyed first, while the recording
    // presenter and the directory scope are still in place.
    char separator_;
    test::TemporaryDirectory directory_;
    test::CurrentDirectoryScope inDirectory_{directory_.Path()};
    RecordedBoxes boxes_;
    std::unique_ptr<TForm1> form_;
};

// The numbers behind the form's default texts, latitude first: Edit1, Edit2, Edit3, Edit6, Edit4,
// Edit5. A changed default has to be changed here and in kControls.
const ModelInputs kDefaultInputs{45.0f, 50.0f, 13.75f, 125.3f, 3, 4};

// One child widget of the form. The lengths are unscaled, and a row's position in the table is
// also the expected position among the form's children.
struct ControlCase {
    const char* name;
    const char* className;
    int left, top, width, height;
    const char* text;
};

// The controls as laid out at 120 pixels per inch, with the default texts under ",".
constexpr ControlCase kControls[] = {
    {"Label1", "QLabel", 184, 24, 56, 32, "Input"},
    {"Label2", "QLabel", 32, 88, 138, 24, "Latitude  -90.0<="},
    {"Label3", "QLabel", 256, 88, 100, 24, "<=90.0 deg."},
    {"Label4", "QLabel", 8, 136, 162, 24, "Longitude -180.0<="},
    {"Label5", "QLabel", 256, 136, 110, 24, "<=180.0 deg."},
    {"Label6", "QLabel", 72, 184, 95, 24, "UTC  0.0<="},
    {"Label7", "QLabel", 256, 184, 77, 24, "< 24.0 h.."},
    {"Label8", "QLabel", 72, 232, 95, 24, "Month  1<="},
    {"Label9", "QLabel", 256, 232, 42, 24, "<=12"},
    {"Label10", "QLabel", 96, 280, 74, 24, "Day  1<="},
    {"Label11", "QLabel", 256, 280, 42, 24, "<=31"},
    {"Label12", "QLabel", 48, 328, 119, 24, "F 10.7  50.0<="},
    {"Label13", "QLabel", 256, 328, 67, 24, "<=300.0"},
    {"Label14", "QLabel", 104, 440, 59, 24, "TEC  ="},
    {"Label15", "QLabel", 264, 440, 51, 24, "TECU"},
    {"Edit1", "QLineEdit", 184, 88, 57, 32, "45,0"},
    {"Edit2", "QLineEdit", 184, 136, 57, 32, "50,0"},
    {"Edit3", "QLineEdit", 184, 184, 57, 32, "13,75"},
    {"Edit4", "QLineEdit", 184, 232, 57, 32, "3"},
    {"Edit5", "QLineEdit", 184, 280, 57, 32, "4"},
    {"Edit6", "QLineEdit", 184, 328, 57, 32, "125,3"},
    {"Button1", "QPushButton", 176, 384, 75, 25, "Calc"},
    {"Button2", "QPushButton", 176, 496, 75, 25, "Exit"},
    {"Edit7", "QLineEdit", 176, 440, 73, 32, ""},
};

// The control has to be a label, a line edit or a push button, because the last cast is
// dereferenced unchecked.
QString ControlText(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
    return qobject_cast<const QPushButton*>(&control)->text();
}

TEST_F(WindowTest, HasItsControlsWithTheirTextsInTheirScaledPlaces) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("ORVANE 4"));
    const qreal ppi = ScreenPixelsPerInch();
    // Direct children only, so that helper widgets inside a control do not count. The size is
    // asserted next because the loop indexes this list by table row.
    const QList<QWidget*> children = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(kControls)));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlCase& expected = kControls[i];
        SCOPED_TRACE(expected.name);
        // Created in the order of the form file.
        EXPECT_EQ(children[static_cast<qsizetype>(i)]->objectName(),
                  QString::fromLatin1(expected.name));
        const auto* control = form_->findChild<QWidget*>(QString::fromLatin1(expected.name));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), expected.className);
        // Left, top, width and height are scaled separately, so rounding applies to each of them
        // and not to the right or bottom edge.
        EXPECT_EQ(control->geometry(),
                  QRect(ScaleLength(expected.left, ppi), ScaleLength(expected.top, ppi),
                        ScaleLength(expected.width, ppi), ScaleLength(expected.height, ppi)));
        EXPECT_EQ(ControlText(*control), QString::fromUtf8(expected.text));
        if (qobject_cast<const QLabel*>(control) != nullptr) {
            EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
            // Every caption is seen whole, whatever font stands in for the designed one.
            EXPECT_LE(control->fontMetrics().horizontalAdvance(ControlText(*control)),
                      control->width());
        }
    }
    // "Input" is the one caption in the larger font.
    EXPECT_GT(form_->Label1->font().pixelSize(), form_->Label2->font().pixelSize());
    EXPECT_EQ(form_->Label2->font().pixelSize(), form_->Edit1->font().pixelSize());
}

TEST_F(WindowTest, OpensSizedAsLaidOut) {
    const qreal ppi = ScreenPixelsPerInch();
    // The designed 502 x 608 includes the window frame, whereas size() does not. The allowance for
    // the frame is therefore subtracted first and the rest scaled.
    EXPECT_EQ(form_->size(), QSize(ScaleLength(502 - kDesignFrameAllowance.width(), ppi),
                                   ScaleLength(608 - kDesignFrameAllowance.height(), ppi)));
}

// Also run on screens too small for the designed place (see CMakeLists.txt): the whole frame is
// on the screen, where the designed place allows it at that place.
TEST_F(WindowTest, OpensWithItsWholeFrameOnTheScreenAtTheDesignedPlaceWhereItFits) {
    const qreal ppi = ScreenPixelsPerInch();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // At 96 pixels per inch a length shrinks to 96/120: 484 gives 387.2, 191 gives 152.8, 502
    // gives 401.6 and 608 gives 486.4, which is the 402 x 486 frame at (387, 153) of the placement
    // tests.
    const QRect designed(ScaleLength(484, ppi), ScaleLength(191, ppi), ScaleLength(502, ppi),
                         ScaleLength(608, ppi));
    // The window has to be shown before frameGeometry() is read, since the frame's real margins
    // are not known until then.
    ShowActive();
    const QRect frame = form_->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << available.width() << "x" << available.height();
    // On a smaller screen the position may differ, and only the containment above is required.
    // pos() of a window includes its frame, so it compares directly with the designed corner.
    if (available.contains(designed)) {
        EXPECT_EQ(form_->pos(), designed.topLeft());
    }
}

TEST_F(WindowTest, StartsWithTheFocusOnEdit1AndTabsThroughTheTabOrder) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit1);
    // Starts with the control after Edit1 and ends with Edit1, so the last Tab checks the
    // wrap-around. Shift+Tab from there has to go back to Edit7.
    const std::vector<QWidget*> order = {form_->Edit2,   form_->Edit3, form_->Edit4,
                                         form_->Edit5,   form_->Edit6, form_->Button1,
                                         form_->Button2, form_->Edit7, form_->Edit1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit7);
}

// In a dialog, Enter can press a default button and Escape can close the window. Had Calc been
// pressed, Edit7 or a box would show it; had Exit been pressed or Escape taken effect, the window
// would be hidden.
TEST_F(WindowTest, EnterInAFieldAndEscapePressNoButton) {
    ShowActive();
    EXPECT_FALSE(form_->Button1->isDefault());
    EXPECT_FALSE(form_->Button2->isDefault());
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    QTest::keyClick(form_->Edit6, Qt::Key_Enter);
    QTest::keyClick(form_->Edit1, Qt::Key_Escape);
    form_->Button1->setFocus();
    QTest::keyClick(form_->Button1, Qt::Key_Escape);
    EXPECT_EQ(Result(), "");
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(WindowTest, AFocusedButtonIsPressedBySpaceOrEnter) {
    ShowActive();
    form_->Button1->setFocus();
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    EXPECT_EQ(Result(), Expected(kDefaultInputs));
    // Cleared so that the second result has to come from the Return key and not from the press
    // before.
    form_->Edit7->clear();
    QTest::keyClick(form_->Button1, Qt::Key_Return);
    EXPECT_EQ(Result(), Expected(kDefaultInputs));
    form_->Button2->setFocus();
    QTest::keyClick(form_->Button2, Qt::Key_Enter);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    ShowActive();
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_FALSE(form_->isVisible());
}

// Everything that depends on the separator, under "," and under ".".
class SeparatorTest : public WindowTest, public ::testing::WithParamInterface<char> {
protected:
    // The parameter reaches the base class before SetUp runs, so the form is already built with
    // the separator under test.
    SeparatorTest() : WindowTest(GetParam()) {}
    // Texts are written with a comma and converted here: 125,3 stays as it is for ',' and becomes
    // 125.3 for '.'.
    QString WithSeparator(const char* text) const {
        return QString::fromLatin1(text).replace(QLatin1Char(','), QLatin1Char(separator_));
    }
};

TEST_P(SeparatorTest, DefaultTextsUseTheLocalesSeparator) {
    EXPECT_EQ(form_->Edit1->text(), WithSeparator("45,0"));
    EXPECT_EQ(form_->Edit2->text(), WithSeparator("50,0"));
    EXPECT_EQ(form_->Edit3->text(), WithSeparator("13,75"));
    EXPECT_EQ(form_->Edit4->text(), QStringLiteral("3"));
    EXPECT_EQ(form_->Edit5->text(), QStringLiteral("4"));
    EXPECT_EQ(form_->Edit6->text(), WithSeparator("125,3"));
    EXPECT_TRUE(form_->Edit7->text().isEmpty());
}

TEST_P(SeparatorTest, CalcOnTheDefaultsWritesTheResult) {
    const std::string expected = Expected(kDefaultInputs);
    ASSERT_NE(expected, "0") << "the fixture should give a result that shows its digits";
    PressCalc();
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_EQ(Result(), expected);
    // A result may be a whole number without a separator, so the separator is looked for only
    // where the text has one.
    if (expected.find_first_of(".,") != std::string::npos) {
        EXPECT_NE(expected.find(separator_), std::string::npos);
    }
}

// The six values all differ from the defaults, so a field that was ignored would show in the
// result. The temporary byte arrays live until the end of the SetFields call, which keeps the
// pointers passed to it valid.
TEST_P(SeparatorTest, EachFieldGoesToItsInput) {
    SetFields(WithSeparator("-20,5").toUtf8(), WithSeparator("7,25").toUtf8(),
              WithSeparator("-33,5").toUtf8(), "210", "11", "19");
    PressCalc();
    EXPECT_EQ(Result(), Expected({-33.5f, -20.5f, 7.25f, 210.0f, 11, 19}));
}

// Under a comma the longitude reads 50.0, under a point 50,0. The foreign separator is not skipped
// or converted: the text is refused and quoted as typed, and no result appears.
TEST_P(SeparatorTest, TheOtherSeparatorIsNoNumber) {
    const char other = separator_ == ',' ? '.' : ',';
    const std::string longitude = std::string("50") + other + "0";
    form_->Edit2->setText(QString::fromStdString(longitude));
    PressCalc();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"'" + longitude + "' is not a valid floating point value."});
    EXPECT_EQ(Result(), "");
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, SeparatorTest, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // separator itself cannot serve as the name.
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

// Six field texts in the order SetFields takes them, then the text of the one box expected, with
// its final full stop.
struct FieldsCase {
    const char* lon;
    const char* ut;
    const char* lat;
    const char* f107;
    const char* month;
    const char* day;
    const char* message;
};

void PrintTo(const FieldsCase& c, std::ostream* out) {
    *out << '"' << c.lon << "\" \"" << c.ut << "\" \"" << c.lat << "\" \"" << c.f107 << "\" \""
         << c.month << "\" \"" << c.day << '"';
}

class FailedCalcTest : public WindowTest, public ::testing::WithParamInterface<FieldsCase> {};

// Each error comes before Edit7 is written: the previous result stays.
TEST_P(FailedCalcTest, ShowsTheErrorAndKeepsThePreviousResult) {
    // The press on the defaults gives a result that can be kept, and the assertion below makes
    // sure it is not empty. It must not raise a box itself, since the list compared later has a
    // single entry.
    PressCalc();
    const std::string previous = Result();
    ASSERT_FALSE(previous.empty());
    const FieldsCase& fields = GetParam();
    SetFields(fields.lon, fields.ut, fields.lat, fields.f107, fields.month, fields.day);
    PressCalc();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{fields.message});
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().front().caption, QStringLiteral("app_tests"));
    EXPECT_EQ(boxes_.Boxes().front().icon, QMessageBox::Critical);
    EXPECT_EQ(Result(), previous);
    // The fields keep what was typed.
    EXPECT_EQ(form_->Edit2->text(), QString::fromUtf8(fields.lon));
    EXPECT_EQ(form_->Edit4->text(), QString::fromUtf8(fields.month));
}

// 1E5000 counts as unreadable, not as an overflow, whereas 1E500 and 1E39 in the next table are
// reported as overflows: both exceed the float maximum of about 3.4E38. Blanks inside a number and
// a blank after an integer are refused, and the message quotes them unchanged.
INSTANTIATE_TEST_SUITE_P(
    ConversionErrors, FailedCalcTest,
    ::testing::Values(
        FieldsCase{"abc", "13,75", "45,0", "125,3", "3", "4",
                   "'abc' is not a valid floating point value."},
        FieldsCase{"50,0", "", "45,0", "125,3", "3", "4",
                   "'' is not a valid floating point value."},
        FieldsCase{"50,0", "13,75", " 1 000 ", "125,3", "3", "4",
                   "' 1 000 ' is not a valid floating point value."},
        FieldsCase{"50,0", "13,75", "45,0", "1E5000", "3", "4",
                   "'1E5000' is not a valid floating point value."},
        FieldsCase{"50,0", "13,75", "45,0", "125,3", "3 ", "4",
                   "'3 ' is not a valid integer value."},
        FieldsCase{"50,0", "13,75", "45,0", "125,3", "3", "", "'' is not a valid integer value."},
        // The first bad field in reading order is the one named.
        FieldsCase{"x", "y", "45,0", "125,3", "3", "4", "'x' is not a valid floating point value."},
        FieldsCase{"50,0", "13,75", "lat", "f", "m", "d",
                   "'lat' is not a valid floating point value."},
        FieldsCase{"50,0", "13,75", "45,0", "125,3", "3,0", "d",
                   "'3,0' is not a valid integer value."}));

// A float field's overflow is reported before the next float field's text is looked at; that
// of f107 only after month and day have converted.
INSTANTIATE_TEST_SUITE_P(
    OverflowTiming, FailedCalcTest,
    ::testing::Values(
        FieldsCase{"1E39", "bad", "45,0", "125,3", "3", "4", "Floating point overflow."},
        FieldsCase{"50,0", "-1E39", "bad", "125,3", "3", "4", "Floating point overflow."},
        FieldsCase{"50,0", "13,75", "1E500", "bad", "3", "4", "Floating point overflow."},
        FieldsCase{"50,0", "13,75", "45,0", "1E39", "3", "4", "Floating point overflow."},
        FieldsCase{"50,0", "13,75", "45,0", "1E39", "x", "4", "'x' is not a valid integer value."},
        FieldsCase{"50,0", "13,75", "45,0", "-1E39", "3", "x",
                   "'x' is not a valid integer value."}));

// An overflow of Edit6 is reported late, after month and day have been converted. Nothing of it
// may be left for the next press, so the number of boxes stays at 1 and the result is the normal
// one.
TEST_F(WindowTest, APressAfterAnOverflowStartsAfresh) {
    form_->Edit6->setText(QStringLiteral("1E39"));
    PressCalc();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Floating point overflow."});
    form_->Edit6->setText(QStringLiteral("125,3"));
    PressCalc();
    EXPECT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(Result(), Expected(kDefaultInputs));
}

TEST_F(WindowTest, AMissingCoefficientFileIsShownAndLeavesTheResult) {
    PressCalc();
    const std::string previous = Result();
    std::string message;
    // The first press has already used the file, so an error after its removal shows that a press
    // reads it anew and keeps no copy.
    std::filesystem::remove(CoefficientFile());
    // The text is taken from the model's own failure, so its wording can change without a change
    // here. WithFullStop completes it as the box does.
    try {
        ComputeTec(kDefaultInputs);
    } catch (const Exception& error) {
        message = error.Message();
    }
    ASSERT_FALSE(message.empty()) << "the model should fail without its file";
    PressCalc();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WithFullStop(message)});
    EXPECT_EQ(Result(), previous);
}

// A FIFO named aio.bin is refused at once, and the window goes on. Should the press wait on the
// FIFO after all, a writer that opens and closes it after a while lets the press end, and the
// test fails on the box's text instead of hanging.
TEST_F(WindowTest, AFifoAsCoefficientFileIsShownAtOnce) {
    PressCalc();
    const std::string previous = Result();
    std::filesystem::remove(CoefficientFile());
    ASSERT_EQ(mkfifo(CoefficientFile().c_str(), 0600), 0);
    std::mutex mutex;
    std::condition_variable pressed;
    bool done = false;
    std::thread release([&] {
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a press that finishes before this thread
        // starts is not missed. True means that the press ended by itself and no writer is needed.
        if (pressed.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) return;
        // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody has it open for
        // reading, so this thread cannot hang. If the press is waiting, the open releases it and
        // the close gives it an end of file.
        const int writer = open(CoefficientFile().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    });
    PressCalc();
    {
        // Set under the mutex so that the change cannot fall between the thread's test of done and
        // its wait, where the notification would be lost.
        std::lock_guard lock(mutex);
        done = true;
    }
    pressed.notify_one();
    // The thread uses local variables by reference, and destroying a joinable std::thread ends the
    // program, so it is joined before any check.
    release.join();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Coefficient file 'aio.bin' is not a regular file."});
    EXPECT_EQ(Result(), previous);
    // The FIFO has to go before the file is written, or the write would open the FIFO itself. The
    // press after that shows that the form recovers without a new box.
    std::filesystem::remove(CoefficientFile());
    test::WriteCoefficientFile(CoefficientFile(), test::RandomCoefficients(4));
    PressCalc();
    EXPECT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(Result(), Expected(kDefaultInputs));
}

// With no earlier result to keep, Edit7 stays empty instead of showing a partial value or zero.
TEST_F(WindowTest, AFirstFailedPressLeavesTheResultEmpty) {
    form_->Edit5->setText(QStringLiteral("4 "));
    PressCalc();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"'4 ' is not a valid integer value."});
    EXPECT_EQ(Result(), "");
}

// The form was built under a comma and its texts are not rewritten when the separator changes.
// Four fields now hold a comma that no longer counts as a separator, but the longitude is read
// first and ends the press, so there is a single box.
TEST_F(WindowTest, ALocaleChangeReadsTheSeparatorButLeavesTheFields) {
    ASSERT_EQ(setenv("LC_ALL", "C", 1), 0);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&Application(), &change);
    EXPECT_EQ(Application().DecimalSeparator(), '.');
    EXPECT_EQ(form_->Edit2->text(), QStringLiteral("50,0"));
    PressCalc();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"'50,0' is not a valid floating point value."});
}

// The real box, closed by a timer: the window is active again afterwards and Calc works.
TEST_F(WindowTest, AfterTheRealBoxTheWindowIsActiveAndCalcWorks) {
    // Returns the recording presenter that the fixture installed. It is put back right after the
    // press, so the fixture's own restoring works as usual.
    const ErrorBoxPresenter recorder = Application().SetErrorBoxPresenter(PresentErrorBoxModally);
    ShowActive();
    form_->Edit4->setText(QStringLiteral("x"));
    QString shownText;
    bool windowBlocked = false;
    // The press blocks until the box is closed, so the timer is queued before it and fires in the
    // box's event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Leaves shownText empty if no box is open, which the expectations below report as a
        // failure.
        if (box == nullptr) return;
        shownText = box->text();
        windowBlocked = box->windowModality() == Qt::ApplicationModal &&
                        QApplication::activeModalWidget() != form_.get();
        box->button(QMessageBox::Ok)->click();
    });
    PressCalc();
    Application().SetErrorBoxPresenter(recorder);
    EXPECT_EQ(shownText, QStringLiteral("'x' is not a valid integer value."));
    EXPECT_TRUE(windowBlocked);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    EXPECT_EQ(Result(), "");
    // Only the month is corrected. The press that follows shows that the box left neither the
    // window blocked nor the other fields changed.
    form_->Edit4->setText(QStringLiteral("3"));
    PressCalc();
    EXPECT_EQ(Result(), Expected(kDefaultInputs));
}

}  // namespace
}  // namespace orvane
