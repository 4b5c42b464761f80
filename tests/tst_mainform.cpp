/*
 * Drives the test-taking main window, TMForm, through Qt Test. Each slot builds a form over a
 * spool, sometimes with a test file, and shows it. It then clicks, types or presses keys, and
 * checks widgets, the window title, messages and the attempt that gets stored. A box opened by an
 * action is handled by a handler armed before that action with whenModal, whenModalOf,
 * answerNextMessage or chooseInDialog, and a handler that expects a later box arms the next one
 * from inside itself. Test files are copies of capitals.quivara with [Test] keys rewritten by
 * capitalsWith, or one-question files from oneQuestion, both kept in a QTemporaryDir that is
 * removed when the slot returns. Time limits run out on demand through a clock set with setClock,
 * and the last two slots follow a finished attempt into the spool and the journal.
 */
#include "spoolinforce.h"
#include "journal.h"
#include "mainform.h"
#include "pgserver.h"
#include "spool.h"
#include "profilefile.h"
#include "radiogroup.h"
#include "runboxes.h"
#include "modalwindows.h"
#include "testfiles.h"
#include "version.h"

#include "cp1251.h"

#include <QAccessible>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <QTextDocumentFragment>
#include <QTimer>

#include <functional>

namespace {

// Turns the label's text, which may be HTML, into the plain text a reader sees, so comparisons
// ignore markup and escaping; for example "R&amp;D" compares as "R&D".
QString plain(const QLabel *label)
{
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// Returns the Name that assistive tools read for the widget, taken from the interface Qt's
// accessibility layer builds for it.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A copy of capitals.quivara with some settings changed.
QString capitalsWith(const QTemporaryDir &dir, const QList<QPair<QString, QString>> &settings)
{
    const QString path = copyOf(dir, "capitals.quivara");
    ProfileFile file(path);
    // Every pair is written into the [Test] section within one edit. ok tells whether that edit
    // succeeded; on failure an empty path comes back, so the form is then given no file.
    const bool ok = file.edit([&](IniDocument &doc) {
                            for (const auto &[key, value] : settings)
                                doc.writeString("Test", key, value);
                        }).ok;
    return ok ? path : QString();
}

} // namespace

// Each private slot is run by QTest in turn; a slot with a _data twin runs once per row that the
// twin adds, reading the columns with QFETCH.
class TstMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startScreen();
    void startWithTest();
    void readableInEveryTheme_data();
    void readableInEveryTheme();
    void missingFileOnCommandLine();
    void answerByMouse();
    void answerByKeyboard();
    void backAndForthKeepsAnswers();
    void finish_data();
    void finish();
    void finishWithQuestionsLeftAsks_data();
    void finishWithQuestionsLeftAsks();
    void openTestGreyedUntilResultDismissed();
    void openSecondTestThroughDialog();
    void typedMissingNameReportsIt();
    void resizeKeepsLayout();
    void testTextIsNeverMarkup();
    void webLinksAndAboutBox();
    void wholeTestByKeyboardAlone();
    void accessibleNames();
    void arrowKeysPick_data();
    void arrowKeysPick();
    void wholeRowPicks_data();
    void wholeRowPicks();
    void everyOptionCanBeRead_data();
    void everyOptionCanBeRead();
    void longWordInQuestionWraps();
    void titleShowsTextAsItIs();
    void openDialogShowsCaptionAlone();
    void boxesCentreOnScreen();
    void aboutBoxLinkAndBevels();
    void titleChangesBeforeNoQuestionsMessage();
    void nameBox_data();
    void nameBox();
    void timeLeftShown();
    void timeUpClosesBoxesAndFinishes_data();
    void timeUpClosesBoxesAndFinishes();
    void reviewAfterResult();
    void finishedTestGoesToTheJournal_data();
    void finishedTestGoesToTheJournal();
    void lostResultStaysOnScreen();
};

// Runs once, before every other slot.
void TstMainForm::initTestCase()
{
    // A window closed at the end of a test must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TstMainForm::startScreen()
{
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quivara " QUIVARA_VERSION));
    // The start screen has a client area of exactly 673 by 553 pixels, and the button geometry
    // below is worked out from it.
    QCOMPARE(form.centralWidget()->size(), QSize(673, 553));
    const QPoint offCentre
            = form.frameGeometry().center() - form.screen()->availableGeometry().center();
    // manhattanLength sums |dx| and |dy|, so a window 3 pixels off across and 1 down still passes.
    QVERIFY2(offCentre.manhattanLength() <= 4, "the window is not centred on its screen");
    auto *open = form.findChild<QPushButton *>("OpenTestButton");
    QVERIFY(open->isVisible());
    // Across, 336 - 65 = 271, so the 130-wide button is centred. Down, 276 - 64 = 212, so with its
    // height of 32 its middle sits 48 pixels above the middle of the area.
    QCOMPARE(open->geometry(), QRect(673 / 2 - 65, 553 / 2 - 64, 130, 32));
    QVERIFY(!form.findChild<QWidget *>("TestPanel")->isVisible());
    // With no test open, the open-test command is on; once capitals.quivara runs it is off, as the
    // next slot checks.
    QVERIFY(form.findChild<QAction *>("N2")->isEnabled());
    QVERIFY(!open->icon().isNull());
}

void TstMainForm::startWithTest()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    // With a test open, the title ends with the test's name.
    QCOMPARE(form.windowTitle(), QStringLiteral("Quivara " QUIVARA_VERSION " - Столицы"));
    QVERIFY(form.findChild<QWidget *>("TestPanel")->isVisible());
    QVERIFY(!form.findChild<QWidget *>("OpenTestButton")->isVisible());
    QCOMPARE(form.findChild<QLabel *>("QIndicator")->text(), QStringLiteral("Вопрос 1 из 2:"));
    QCOMPARE(plain(form.findChild<QLabel *>("QLabel")), QStringLiteral("Столица Франции?"));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // items() lists the options in file order, and selected() is -1 until one is picked.
    QCOMPARE(group->items(), (QStringList{"Лион", "Париж", "Марсель"}));
    QCOMPARE(group->selected(), -1);
    // On the first of two questions Back is off and Next is on. Finish stays off while answers are
    // missing, as in the copy with AllowFinish=0 used by finish.
    QVERIFY(!form.findChild<QPushButton *>("PQButton")->isEnabled());
    QVERIFY(form.findChild<QPushButton *>("NQButton")->isEnabled());
    QVERIFY(!form.findChild<QPushButton *>("FinishButton")->isEnabled());
    QVERIFY(!form.findChild<QAction *>("N2")->isEnabled());
    // The counter and the question are drawn in dark grey: the darkest pixel
    // of their text is that grey itself.
    for (const char *name : {"QIndicator", "QLabel"}) {
        const QImage drawn = form.findChild<QLabel *>(name)->grab().toImage();
        // Starts at white so that any inked pixel replaces it. qGray weighs the channels, so the
        // pixel darkest to the eye wins; antialiased edges are lighter than the strokes, so the
        // minimum is the text colour itself.
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (qGray(drawn.pixel(x, y)) < qGray(darkest))
                    darkest = drawn.pixel(x, y);
            }
        }
        QCOMPARE(QColor(darkest).name(), QStringLiteral("#414141"));
    }
}

namespace {

// Answers "Остались вопросы без ответа: N. Завершить тестирование?" with Да
// once it shows; then, called first, looks at what follows the finish.
void confirmFinishing(const std::function<void()> &then)
{
    whenModalOf<QMessageBox>([then](QMessageBox *box) {
        // The object name shows that this handler got the question about unanswered questions and
        // not the result box.
        QCOMPARE(box->objectName(), QStringLiteral("UnansweredBox"));
        // then() runs while the question is still open, before Да is clicked, so whatever it arms
        // is in place before the box that follows the finish.
        then();
        // Buttons are found by caption; the question offers Да and Нет, as
        // finishWithQuestionsLeftAsks checks.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Да"))
                button->click();
        }
    });
}

// How far apart two colours stand, 1 to 21, from their relative luminance.
double contrastOf(QRgb a, QRgb b)
{
    // Each 0–255 channel is linearised with the sRGB transfer curve, then weighted 0.2126, 0.7152
    // and 0.0722 into a luminance from 0 to 1.
    const auto luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter luminance over darker, each plus 0.05: white on black gives 1.05 / 0.05 = 21 and
    // equal colours give 1. Dark grey #414141 (about 0.053) on #f0f0f0 (about 0.871) gives 0.921 /
    // 0.103, near 9:1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void TstMainForm::readableInEveryTheme_data()
{
    // The Window colour set in the palette, the WindowText colour set there, and the colour the
    // drawn text must turn out to have.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("themeText");
    QTest::addColumn<QColor>("drawnText");
    // On a light background the dark grey stands out; on a dark one it would
    // not (1.5:1), and the theme's own text is drawn instead.
    QTest::newRow("light") << QColor("#f0f0f0") << QColor("#000000") << QColor("#414141");
    QTest::newRow("dark") << QColor("#353535") << QColor("#e6e6e6") << QColor("#e6e6e6");
    // The edge case. White on #767676 (luminance about 0.181) gives 1.05 / 0.231, about 4.54:1,
    // just over the 4.5 the slot asks; dark grey there would give about 2.2:1.
    QTest::newRow("mid-grey") << QColor("#767676") << QColor("#ffffff") << QColor("#ffffff");
}

void TstMainForm::readableInEveryTheme()
{
    QFETCH(QColor, background);
    QFETCH(QColor, themeText);
    QFETCH(QColor, drawnText);
    const QPalette before = QApplication::palette();
    // The guard puts the application palette back when the slot returns, also on the early return
    // of a failed QCOMPARE, so later slots start from the usual theme.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QPalette theme = before;
    theme.setColor(QPalette::Window, background);
    theme.setColor(QPalette::WindowText, themeText);
    // Set before the form is built, so its widgets are created under this palette.
    QApplication::setPalette(theme);

    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Measured from what is drawn: the text's pixel that stands out most
    // from the background (a corner) is the colour expected, and it stands
    // out at least 4.5:1.
    for (const char *name : {"QIndicator", "QLabel"}) {
        const QImage drawn = form.findChild<QLabel *>(name)->grab().toImage();
        // The corner pixel lies outside the text and is taken as the ground; the next check makes
        // sure it really is the Window colour set above.
        const QRgb ground = drawn.pixel(0, 0);
        QCOMPARE(QColor(ground), background);
        QRgb text = ground;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // Keeps the pixel that contrasts most with the ground. Starting from the ground
                // itself (ratio 1), any differing pixel can take its place.
                if (contrastOf(drawn.pixel(x, y), ground) > contrastOf(text, ground))
                    text = drawn.pixel(x, y);
            }
        }
        QCOMPARE(QColor(text), drawnText);
        QVERIFY2(contrastOf(text, ground) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(contrastOf(text, ground))));
    }
}

void TstMainForm::missingFileOnCommandLine()
{
    // Armed before the constructor, because the missing file is reported while the form is being
    // built, before show(); seen keeps the box's text, title, icon and buttons.
    SeenMessage seen;
    answerNextMessage(&seen);
    SpoolInForce spool;
    TMForm form(spool, "no/such/test.quivara");
    QCOMPARE(seen.text, QStringLiteral("Файл \"no/such/test.quivara\" не существует!"));
    QCOMPARE(seen.title, QStringLiteral("Quivara " QUIVARA_VERSION));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::Ok);
    QVERIFY(!form.isVisible()); // the message came before the window
    form.show();
    // After the failed open, the form shows the start screen.
    QVERIFY(form.findChild<QWidget *>("OpenTestButton")->isVisible());
    QVERIFY(!form.findChild<QWidget *>("TestPanel")->isVisible());
}

void TstMainForm::answerByMouse()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // button(1) is the second option of the first question.
    QRadioButton *paris = group->button(1);
    // Clicked 8 pixels in and halfway down, at the left of the row. The same offsets, taken from
    // this row's height, are used for button(2) below.
    QTest::mouseClick(paris, Qt::LeftButton, {}, QPoint(8, paris->height() / 2));
    // answers() holds one string per question, empty where nothing is picked. A stored answer can
    // end in a blank ("Париж ") that items() does not show.
    QCOMPARE(form.run().answers(), (QStringList{"Париж ", ""}));
    QTest::mouseClick(group->button(2), Qt::LeftButton, {}, QPoint(8, paris->height() / 2));
    // A click on another option replaces the first answer rather than adding one.
    QCOMPARE(form.run().answers(), (QStringList{"Марсель", ""}));
}

void TstMainForm::answerByKeyboard()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // Counts each emission of picked, to tell real picks from repeated ones.
    QSignalSpy picks(group, &RadioGroupBox::picked);
    // Focus comes first, because the key presses go to the focused radio button.
    group->button(0)->setFocus();
    QTest::keyClick(group->button(0), Qt::Key_Space);
    QCOMPARE(form.run().answers().first(), QStringLiteral("Лион"));
    // Down moves both focus and selection to the next option, and that counts as the second pick.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(group->selected(), 1);
    QCOMPARE(form.run().answers().first(), QStringLiteral("Париж "));
    QCOMPARE(picks.count(), 2);
    // Space or a click on the option already selected is no pick.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(group->button(1), Qt::LeftButton);
    // Still two: neither the Space nor the click above was counted.
    QCOMPARE(picks.count(), 2);
    QCOMPARE(form.run().answers().first(), QStringLiteral("Париж "));
}

void TstMainForm::backAndForthKeepsAnswers()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    auto *next = form.findChild<QPushButton *>("NQButton");
    auto *back = form.findChild<QPushButton *>("PQButton");
    // Paris answers question 1; Next then shows question 2 with its own options and nothing
    // selected in the same group.
    group->button(1)->click();
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel *>("QIndicator")->text(), QStringLiteral("Вопрос 2 из 2:"));
    QCOMPARE(group->items(), (QStringList{"Рим", "Милан"}));
    QCOMPARE(group->selected(), -1);
    // On the last question Next is off and Back is on. Picking its second option, Милан, answers
    // every question, and that turns Finish on.
    QVERIFY(!next->isEnabled());
    QVERIFY(back->isEnabled());
    group->button(1)->click();
    QVERIFY(form.findChild<QPushButton *>("FinishButton")->isEnabled());
    // Going back and then forward reselects the answer kept for each question in the shared group.
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(group->selected(), 1);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(group->selected(), 1);
    QCOMPARE(form.run().answers(), (QStringList{"Париж ", "Милан"}));
}

void TstMainForm::finish_data()
{
    // Raw strings for the [Test] keys AllowFinish, ShowResult and ExitOnComplete, whether both
    // questions get answered, and the plain text the result box must show.
    QTest::addColumn<QString>("allowFinish");
    QTest::addColumn<QString>("showResult");
    QTest::addColumn<QString>("exitOnComplete");
    QTest::addColumn<bool>("answerAll");
    QTest::addColumn<QString>("message");
    const QString figures = "Тест завершен!\n\nВсего вопросов: 2\nДано ответов: %1\n"
                            "Правильных ответов: %2";
    // Answering both with the second option gives Париж (right) and Милан (wrong): 2 of 2 answered
    // is 100% and 1 of 2 correct is 50%.
    QTest::newRow("answered-show-stay") << "0"
                                        << "1"
                                        << "0" << true << figures.arg("2 (100%)", "1 (50%)");
    QTest::newRow("answered-show-exit") << "0"
                                        << "1"
                                        << "1" << true << figures.arg("2 (100%)", "1 (50%)");
    // With ShowResult=0 only the closing line shows, with no figures.
    QTest::newRow("answered-no-figures") << "0"
                                         << "0"
                                         << "0" << true << "Тест завершен!";
    // With AllowFinish=1, Finish is on from the start; with nothing answered both figures read 0
    // (0%).
    QTest::newRow("allow-finish-nothing-answered")
            << "1"
            << "1"
            << "0" << false << figures.arg("0 (0%)", "0 (0%)");
}

void TstMainForm::finish()
{
    QFETCH(QString, allowFinish);
    QFETCH(QString, showResult);
    QFETCH(QString, exitOnComplete);
    QFETCH(bool, answerAll);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = capitalsWith(dir,
                                      {{"AllowFinish", allowFinish},
                                       {"ShowResult", showResult},
                                       {"ExitOnComplete", exitOnComplete}});
    SpoolInForce spool;
    TMForm form(spool, path);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *finishButton = form.findChild<QPushButton *>("FinishButton");
    if (answerAll) {
        auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
        group->button(1)->click();
        form.findChild<QPushButton *>("NQButton")->click();
        group->button(1)->click();
    }
    // In every row Finish must be on before the click, either because everything is answered or
    // because AllowFinish=1.
    QVERIFY(finishButton->isEnabled());
    QString shown;
    bool panelHiddenDuringMessage = false;
    // Arms a handler for the next modal box. It keeps the box's plain text and whether the test
    // panel was already hidden, then closes the box so the click can return.
    const auto seeResult = [&] {
        whenModal([&](QWidget *modal) {
            shown = QTextDocumentFragment::fromHtml(static_cast<QMessageBox *>(modal)->text())
                            .toPlainText();
            panelHiddenDuringMessage = !form.findChild<QWidget *>("TestPanel")->isVisible();
            modal->close();
        });
    };
    // Finishing with questions left unanswered is asked about first.
    if (answerAll)
        seeResult();
    else
        confirmFinishing(seeResult);
    QTest::mouseClick(finishButton, Qt::LeftButton);
    QCOMPARE(shown, message);
    QVERIFY(panelHiddenDuringMessage);
    // With ExitOnComplete=1 the form closes after the result. Otherwise it stays, shows the start
    // screen and keeps the last test's title.
    QCOMPARE(form.isVisible(), exitOnComplete == "0");
    if (exitOnComplete == "0") {
        QVERIFY(form.findChild<QWidget *>("OpenTestButton")->isVisible());
        QVERIFY(form.findChild<QAction *>("N2")->isEnabled());
        QCOMPARE(form.windowTitle(), QStringLiteral("Quivara " QUIVARA_VERSION " - Столицы"));
    }
}

void TstMainForm::finishWithQuestionsLeftAsks_data()
{
    QTest::addColumn<int>("answered"); // of the two questions, in order
    // button is the caption clicked in the question; asked is the text the question must show,
    // whose count is 2 minus answered.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("finished");
    QTest::newRow("none-answered-yes")
            << 0 << "Да"
            << "Остались вопросы без ответа: 2. Завершить тестирование?" << true;
    QTest::newRow("one-answered-yes")
            << 1 << "Да"
            << "Остались вопросы без ответа: 1. Завершить тестирование?" << true;
    QTest::newRow("one-answered-no")
            << 1 << "Нет"
            << "Остались вопросы без ответа: 1. Завершить тестирование?" << false;
}

void TstMainForm::finishWithQuestionsLeftAsks()
{
    QFETCH(int, answered);
    QFETCH(QString, button);
    QFETCH(QString, asked);
    QFETCH(bool, finished);
    QTemporaryDir dir;
    // AllowFinish=1 turns Finish on with answers missing; ShowResult=0 keeps the result box short.
    const QString path = capitalsWith(dir, {{"AllowFinish", "1"}, {"ShowResult", "0"}});
    SpoolInForce spool;
    TMForm form(spool, path);
    form.show();
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // Each pass answers the current question with its second option and moves to the next one.
    for (int q = 0; q < answered; ++q) {
        group->button(1)->click();
        form.findChild<QPushButton *>("NQButton")->click();
    }
    SeenMessage seen;
    bool resultShown = false;
    whenModalOf<QMessageBox>([&](QMessageBox *box) {
        seen.text = box->text();
        seen.title = box->windowTitle();
        // Нет is the default, so Enter alone keeps the test running.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Нет"));
        // Only a finish brings a second box, the result. Its handler is armed here, before Да is
        // clicked, so it is ready when that box opens.
        if (finished)
            whenModal([&](QWidget *result) {
                resultShown = true;
                result->close();
            });
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button)
                b->click();
        }
    });
    form.findChild<QPushButton *>("FinishButton")->click();
    QCOMPARE(seen.text, asked);
    QCOMPARE(seen.title, QStringLiteral("Quivara " QUIVARA_VERSION));
    QCOMPARE(resultShown, finished);
    // A finish hides the panel; Нет leaves it shown.
    QCOMPARE(form.findChild<QWidget *>("TestPanel")->isVisible(), !finished);
    // Back in the test, the answers given stay.
    if (!finished)
        QCOMPARE(form.run().unanswered(), 2 - answered);
}

void TstMainForm::openTestGreyedUntilResultDismissed()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    // The command that openSecondTestThroughDialog triggers to open a test through the dialog.
    auto *n2 = form.findChild<QAction *>("N2");
    QVERIFY(!n2->isEnabled());
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // Both questions are answered with the first option, which turns Finish on.
    group->button(0)->click();
    form.findChild<QPushButton *>("NQButton")->click();
    group->button(0)->click();
    bool enabledDuringMessage = true;
    // Records whether the command was on while the result box was shown; it comes back only after
    // the box is closed.
    whenModal([&](QWidget *modal) {
        enabledDuringMessage = n2->isEnabled();
        modal->close();
    });
    form.findChild<QPushButton *>("FinishButton")->click();
    QVERIFY(!enabledDuringMessage);
    QVERIFY(n2->isEnabled());
}

void TstMainForm::openSecondTestThroughDialog()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("three_questions.quivara"));
    form.show();
    auto *n2 = form.findChild<QAction *>("N2");
    QVERIFY(n2->isEnabled()); // DisableOpenTest=0
    // A pick in the running test; opening another test must drop it.
    form.findChild<RadioGroupBox *>("RadioGroup")->button(0)->click();

    // Picks this file in the next file dialog. It is armed before trigger(), because the dialog
    // opens within it.
    chooseInDialog(dataPath("capitals.quivara"));
    n2->trigger();
    QCOMPARE(form.windowTitle(), QStringLiteral("Quivara " QUIVARA_VERSION " - Столицы"));
    // The new run starts with no answers. capitals.quivara keeps the command off while it runs;
    // the slots that need it on set DisableOpenTest=0.
    QCOMPARE(form.run().answers(), (QStringList{"", ""}));
    QVERIFY(!n2->isEnabled());

    // The name chosen last is offered again.
    QString offered;
    whenModal([&](QWidget *modal) {
        // fileNameEdit is the name field of Qt's own file dialog; it holds only the file name, not
        // the whole path.
        offered = modal->findChild<QLineEdit *>("fileNameEdit")->text();
        modal->close();
    });
    form.findChild<QPushButton *>("OpenTestButton")->click();
    QCOMPARE(offered, QStringLiteral("capitals.quivara"));
}

void TstMainForm::typedMissingNameReportsIt()
{
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    // Starts with a marker, so an empty result proves the dialog was seen and its field was empty.
    QString offered = "<not shown>";
    whenModal([&](QWidget *modal) {
        offered = modal->findChild<QLineEdit *>("fileNameEdit")->text();
        modal->close();
    });
    form.findChild<QPushButton *>("OpenTestButton")->click();
    QCOMPARE(offered, QString()); // nothing chosen yet, nothing offered

    QTemporaryDir dir;
    // The name has a blank and Cyrillic letters and lies in a folder that exists, so only the file
    // itself is missing.
    const QString missing = dir.filePath("нет такого.quivara");
    SeenMessage seen;
    chooseInDialog(missing);
    // Armed after chooseInDialog, so the dialog is answered first and this handler takes the
    // message that follows.
    answerNextMessage(&seen); // after the dialog
    form.findChild<QPushButton *>("OpenTestButton")->click();
    // QTRY_ keeps the event loop running until the message is recorded or the timeout passes.
    QTRY_VERIFY(!seen.text.isEmpty());
    QCOMPARE(seen.text, QStringLiteral("Файл \"%1\" не существует!").arg(missing));
    QVERIFY(form.findChild<QWidget *>("OpenTestButton")->isVisible());
}

void TstMainForm::resizeKeepsLayout()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Grows the window by 100 by 50; the client area follows exactly, from 673 by 553 to 773 by
    // 603.
    form.resize(form.width() + 100, form.height() + 50);
    QTRY_COMPARE(form.centralWidget()->size(), QSize(773, 603));
    // Margins of 8 and gaps of 6. The box and the group span 773 - 16 = 757; the box ends at 31 +
    // 329 = 360, the group runs from 366 to 557, and the buttons run from 563 to 595 = 603 - 8.
    QCOMPARE(form.findChild<QWidget *>("QBox")->geometry(), QRect(8, 31, 757, 329));
    QCOMPARE(form.findChild<QWidget *>("RadioGroup")->geometry(), QRect(8, 366, 757, 191));
    QCOMPARE(form.findChild<QWidget *>("FinishButton")->geometry(), QRect(8, 563, 190, 32));
    // Back and Next keep their width of 110 at the right. Next ends at 655 + 110 = 765 = 773 - 8,
    // and Back ends 6 before it, at 649.
    QCOMPARE(form.findChild<QWidget *>("PQButton")->geometry(), QRect(539, 563, 110, 32));
    QCOMPARE(form.findChild<QWidget *>("NQButton")->geometry(), QRect(655, 563, 110, 32));
    QCOMPARE(form.findChild<QWidget *>("QIndicator")->pos(), QPoint(8, 7));
}

void TstMainForm::testTextIsNeverMarkup()
{
    QTemporaryDir dir;
    const QString path = capitalsWith(dir,
                                      {{"MessageOnComplete", "<i>Конец</i> & R&&D"},
                                       {"ShowResult", "0"},
                                       {"AllowFinish", "1"}});
    // The question text holds tags, a single and a double ampersand; it is written straight into
    // the QLabel key of question Q0.
    QVERIFY(ProfileFile(path).writeString("Q0", "QLabel", "<b>Жирный?</b> R&D && <br> x").ok);
    SpoolInForce spool;
    TMForm form(spool, path);
    form.show();
    auto *label = form.findChild<QLabel *>("QLabel");
    // Tags show as typed, the single & vanishes and marks the D after it, and && shows as one &,
    // so the plain text reads "<b>Жирный?</b> RD & <br> x".
    QCOMPARE(plain(label), QStringLiteral("<b>Жирный?</b> RD & <br> x"));
    // The marked letter is drawn with <u>, so the label holds HTML built from the text, with the
    // typed tags escaped.
    QVERIFY(label->text().contains(QStringLiteral("<u>D</u>")));
    // A screen reader gets the same text as is shown, with no tags and no marker ampersands.
    QCOMPARE(accessibleName(label), QStringLiteral("<b>Жирный?</b> RD & <br> x"));
    SeenMessage seen;
    // Да confirms the unanswered question, and from inside it the result message is armed.
    confirmFinishing([&] { answerNextMessage(&seen); });
    form.findChild<QPushButton *>("FinishButton")->click();
    // "& " underlines the blank after it, so two blanks show.
    QCOMPARE(seen.text, QStringLiteral("<i>Конец</i>  R&D"));
}

// Receives the https URLs that QDesktopServices would otherwise open in a browser. The handler is
// named by its slot, which is why the class needs Q_OBJECT and a public slot.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The URLs in the order they were asked to open.
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls.append(url.toString()); }
};

void TstMainForm::webLinksAndAboutBox()
{
    UrlCatcher catcher;
    // Registered before any command runs, so no page reaches the system browser.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    // N8 and N9 each open a web page, and the link in the about box (N6) opens a third.
    form.findChild<QAction *>("N8")->trigger();
    form.findChild<QAction *>("N9")->trigger();
    QString caption;
    whenModal([&](QWidget *modal) {
        caption = modal->windowTitle();
        auto *link = modal->findChild<QLabel *>("WebSite");
        QVERIFY(link);
        // Emits linkActivated as a click on the link would, with the label's text as the argument.
        emit link->linkActivated(link->text());
        modal->close();
    });
    form.findChild<QAction *>("N6")->trigger();
    // Removed before the checks, so a failing compare, which returns at once, leaves no https
    // handler behind for later slots.
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(caption, QStringLiteral("О Quivara"));
    // In order: the site, its forum page, and the site again from the about box.
    QCOMPARE(catcher.urls,
             (QStringList{"https://quivara.example.org", "https://quivara.example.org/forum/",
                          "https://quivara.example.org"}));
}

void TstMainForm::wholeTestByKeyboardAlone()
{
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    // Key presses only arrive once the window is active.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *open = form.findChild<QPushButton *>("OpenTestButton");
    open->setFocus();
    chooseInDialog(dataPath("capitals.quivara"));
    // Space on the focused button presses it, and the dialog it opens is answered by
    // chooseInDialog.
    QTest::keyClick(open, Qt::Key_Space);
    QVERIFY(form.findChild<QWidget *>("TestPanel")->isVisible());
    // Without a window manager nobody gives the focus back after the dialog.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(QApplication::focusWidget());

    // Tab reaches the options; arrows choose; Tab moves on to "Далее".
    auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // At most five Tabs are tried, so a focus chain that never reaches the options fails the check
    // below instead of looping forever.
    for (int i = 0; i < 5 && !group->isAncestorOf(QApplication::focusWidget()); ++i)
        press(Qt::Key_Tab);
    QVERIFY(group->isAncestorOf(QApplication::focusWidget()));
    // Space picks the focused option and Down moves the pick one further, ending on Париж.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    QCOMPARE(form.run().answers().first(), QStringLiteral("Париж "));
    press(Qt::Key_Tab);
    // One Tab takes focus out of the group to Next, so the options form a single tab stop.
    QCOMPARE(QApplication::focusWidget(), form.findChild<QWidget *>("NQButton"));
    press(Qt::Key_Space);
    // current() counts questions from 0, so 1 is the second question.
    QCOMPARE(form.run().current(), 1);
    for (int i = 0; i < 5 && !group->isAncestorOf(QApplication::focusWidget()); ++i)
        press(Qt::Key_Tab);
    // On the second question Space picks the focused option, Рим, the right answer.
    press(Qt::Key_Space);
    QCOMPARE(form.run().answers(), (QStringList{"Париж ", "Рим "}));
    for (int i = 0;
         i < 5 && QApplication::focusWidget() != form.findChild<QWidget *>("FinishButton"); ++i)
        press(Qt::Key_Tab);
    SeenMessage seen;
    answerNextMessage(&seen);
    // Both answers are right, so the result reads 2 (100%).
    press(Qt::Key_Space);
    QVERIFY(seen.text.contains(QStringLiteral("Правильных ответов: 2 (100%)")));
}

void TstMainForm::accessibleNames()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QCOMPARE(accessibleName(form.findChild<QWidget *>("QIndicator")),
             QStringLiteral("Вопрос 1 из 2:"));
    QCOMPARE(accessibleName(form.findChild<QWidget *>("QLabel")),
             QStringLiteral("Столица Франции?"));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // The group has a name of its own for screen readers, apart from its options.
    QCOMPARE(accessibleName(group), QStringLiteral("Варианты ответа"));
    QCOMPARE(accessibleName(group->button(2)), QStringLiteral("Марсель"));
    // The correct option reads as any other: neither its name nor its text
    // gives the key away.
    QCOMPARE(accessibleName(group->button(1)), QStringLiteral("Париж"));
    QCOMPARE(group->button(1)->text(), QStringLiteral("Париж"));
    QCOMPARE(accessibleName(form.findChild<QWidget *>("NQButton")), QStringLiteral("Далее"));
    QCOMPARE(accessibleName(form.findChild<QWidget *>("FinishButton")),
             QStringLiteral("Завершить тестирование!"));
}

// A test of one question with these options, in dir.
QString oneQuestion(const QTemporaryDir &dir, const QStringList &options,
                    const QString &text = "Вопрос")
{
    // The file is always one.quivara in dir, so a second call with the same dir overwrites it.
    const QString path = dir.filePath("one.quivara");
    ProfileFile file(path);
    const bool ok = file.edit([&](IniDocument &doc) {
                            // LastQ=0 makes Q0 the only question. LastA is the last option's
                            // index: three options give 2, with keys A0 to A2, while an empty list
                            // gives -1 and no A keys.
                            doc.writeString("Test", "LastQ", "0");
                            doc.writeString("Q0", "QLabel", text);
                            doc.writeInteger("Q0", "LastA", int(options.size()) - 1);
                            for (int k = 0; k < options.size(); ++k)
                                doc.writeString("Q0", QStringLiteral("A%1").arg(k), options[k]);
                        }).ok;
    // An empty path comes back if the edit failed.
    return ok ? path : QString();
}

void TstMainForm::arrowKeysPick_data()
{
    QTest::addColumn<int>("selected"); // before the key, -1 for none
    // focused is the option that holds focus and gets the key; key is a Qt key code kept as int so
    // it fits a column.
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("down-from-none") << -1 << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("right-from-none") << -1 << 1 << int(Qt::Key_Right) << 2;
    // With nothing selected, Up from the first option wraps round to the last of the three.
    QTest::newRow("up-from-none-wraps") << -1 << 0 << int(Qt::Key_Up) << 2;
    QTest::newRow("left-from-none") << -1 << 2 << int(Qt::Key_Left) << 1;
    // Down from the selected last option wraps to the first.
    QTest::newRow("down-at-the-end-wraps") << 2 << 2 << int(Qt::Key_Down) << 0;
    QTest::newRow("up") << 1 << 1 << int(Qt::Key_Up) << 0;
}

void TstMainForm::arrowKeysPick()
{
    QFETCH(int, selected);
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, expected);
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    if (selected >= 0)
        group->button(selected)->click();
    group->button(focused)->setFocus();
    QTest::keyClick(group->button(focused), Qt::Key(key));
    QCOMPARE(group->selected(), expected);
    // The stored answer is the selected option's text once its trailing blank is trimmed.
    QCOMPARE(form.run().answers().first().trimmed(), group->items()[expected]);
    // Focus follows the pick, so a second arrow key moves on from there.
    QCOMPARE(QApplication::focusWidget(), group->button(expected));
}

void TstMainForm::wholeRowPicks_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QPoint>("where"); // as a share of the row, in per mille
    // right-end lands at 99% across, far from the round indicator; just-above-the-circle lands 1%
    // across and 2% down, at the first row's top-left corner.
    QTest::newRow("middle-of-the-row") << 1 << QPoint(500, 500);
    QTest::newRow("right-end") << 2 << QPoint(990, 500);
    QTest::newRow("just-above-the-circle") << 0 << QPoint(10, 20);
    QTest::newRow("bottom-edge") << 1 << QPoint(500, 980);
}

void TstMainForm::wholeRowPicks()
{
    QFETCH(int, option);
    QFETCH(QPoint, where);
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    QWidget *row = group->button(option);
    // Per mille to pixels by integer division: on a row 700 wide and 30 high, (500, 980) gives
    // (350, 29).
    QTest::mouseClick(row, Qt::LeftButton, {},
                      QPoint(row->width() * where.x() / 1000, row->height() * where.y() / 1000));
    QCOMPARE(group->selected(), option);
    QCOMPARE(form.run().answers().first().trimmed(), group->items()[option]);
}

void TstMainForm::everyOptionCanBeRead_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("scrolls");
    // Each copy is 29 characters long, so the option runs to 348, far more than one line.
    const QString longOption = QStringLiteral("очень длинный вариант ответа ").repeated(12);
    QTest::newRow("three-fit") << QStringList{"раз", "два", "три"} << false;
    QTest::newRow("a-long-option") << QStringList{"раз", longOption, "три"} << false;
    // One word of 400 letters with nowhere to break it.
    QTest::newRow("a-long-word") << QStringList{"раз", QString(400, u'ж')} << false;
    QStringList fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.append(QStringLiteral("вариант %1").arg(i));
    // Fifteen rows, and a thousand, don't fit, so the group must scroll.
    QTest::newRow("fifteen") << fifteen << true;
    QStringList thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(QStringLiteral("вариант %1").arg(i));
    QTest::newRow("a-thousand") << thousand << true;
}

void TstMainForm::everyOptionCanBeRead()
{
    QFETCH(QStringList, options);
    QFETCH(bool, scrolls);
    QTemporaryDir dir;
    SpoolInForce spool;
    TMForm form(spool, oneQuestion(dir, options));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    QCOMPARE(group->items().size(), options.size());
    QScrollArea *scroll = group->scrollArea();
    // QTRY_ waits for the layout to settle; a scroll bar maximum above zero means the rows
    // overflow the viewport.
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
    // The height of one line in the option font, the least any row may have.
    const int line = group->button(0)->fontMetrics().height();
    QList<int> heights;
    for (int i = 0; i < options.size(); ++i) {
        QRadioButton *b = group->button(i);
        // No row shorter than a line, none cut at the right, none shorter
        // than its wrapped text.
        QVERIFY2(b->height() >= line,
                 qPrintable(QStringLiteral("row %1: %2 px").arg(i).arg(b->height())));
        // A row whose right edge reached the viewport width would be cut off.
        QVERIFY(b->geometry().right() < scroll->viewport()->width());
        // heightForWidth gives the height the wrapped text needs at the row's width.
        QVERIFY(b->height() >= b->heightForWidth(b->width()));
        heights.append(b->height());
    }
    // Only the three short options of three-fit are checked for even spread; options[1].size() <
    // 10 tells that row apart from a-long-option.
    if (!scrolls && options.size() == 3 && options[1].size() < 10) {
        // Everything fits: rows spread evenly over the group.
        QVERIFY(*std::max_element(heights.cbegin(), heights.cend())
                        - *std::min_element(heights.cbegin(), heights.cend())
                <= 1);
        // Three equal rows fill the viewport to within 12 pixels: with a viewport 180 high, each
        // row must be at least (180 - 12) / 3 = 56.
        QVERIFY(heights[0] * 3 >= scroll->viewport()->height() - 12);
    }
    // Only a-long-option has a 348-character middle option, and it must take at least two lines.
    if (options.size() == 3 && options[1].size() > 100)
        QVERIFY(heights[1] >= 2 * line); // the long option wraps
}

void TstMainForm::longWordInQuestionWraps()
{
    QTemporaryDir dir;
    SpoolInForce spool;
    // A question made of one 300-letter word, and a single option.
    TMForm form(spool, oneQuestion(dir, {"да"}, QString(300, u'ж')));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *label = form.findChild<QLabel *>("QLabel");
    // Ink on the second and third lines: the word went on there.
    const QImage shot = label->grab().toImage();
    const int line = label->fontMetrics().height();
    int inked = 0;
    // From halfway down the second line to the end of the third: with 20-pixel lines, y runs from
    // 30 to 59 and misses the first line's ink.
    for (int y = line + line / 2; y < 3 * line && y < shot.height(); ++y) {
        // A pixel darker than mid grey (qGray below 128) counts as ink.
        for (int x = 0; x < shot.width(); ++x)
            inked += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(inked > 50, "the word was not wrapped onto the next lines");
}

void TstMainForm::titleShowsTextAsItIs()
{
    QTemporaryDir dir;
    SpoolInForce spool;
    // A test name with [*], the mark that QWidget window titles treat as the place for the
    // modified sign.
    TMForm form(spool, capitalsWith(dir, {{"TestName", "Тест [*] звёздочки"}}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // windowHandle()->title() is the title handed to the platform window, so it shows whether [*]
    // reached the screen as typed.
    QCOMPARE(form.windowHandle()->title(),
             QStringLiteral("Quivara " QUIVARA_VERSION " - Тест [*] звёздочки"));
}

void TstMainForm::openDialogShowsCaptionAlone()
{
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    QString shown;
    QStringList filters;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // fileTypeCombo is the file-type box of Qt's own file dialog; it must show the caption
        // without the pattern.
        shown = dialog->findChild<QComboBox *>("fileTypeCombo")->currentText();
        filters = dialog->nameFilters();
        // reject() closes the dialog with no file chosen, so no test opens.
        dialog->reject();
    });
    form.findChild<QPushButton *>("OpenTestButton")->click();
    QCOMPARE(shown, QStringLiteral("Тесты для Quivara"));
    QCOMPARE(filters, QStringList{"Тесты для Quivara (*.quivara)"}); // still only tests
}

void TstMainForm::boxesCentreOnScreen()
{
    SpoolInForce spool;
    TMForm form(spool, dataPath("capitals.quivara"));
    form.show();
    // Moved to the top-left corner, so that a box centred on the form would miss the screen's
    // centre; the boxes must centre on the screen instead.
    form.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<QPoint> offCentre;
    auto note = [&](QWidget *modal) {
        // Each box's offset from the screen centre, as offScreenCentre reports it, is kept before
        // the box is closed.
        offCentre.append(offScreenCentre(modal));
        modal->close();
    };
    whenModal(note);
    form.findChild<QAction *>("N6")->trigger(); // the about box
    form.findChild<RadioGroupBox *>("RadioGroup")->button(1)->click();
    form.findChild<QPushButton *>("NQButton")->click();
    form.findChild<RadioGroupBox *>("RadioGroup")->button(1)->click();
    whenModal(note);
    form.findChild<QPushButton *>("FinishButton")->click(); // the result box
    // Both boxes were seen: the about box and the result.
    QCOMPARE(offCentre.size(), 2);
    for (const QPoint &off : offCentre)
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
}

void TstMainForm::aboutBoxLinkAndBevels()
{
    SpoolInForce spool;
    TMForm form(spool);
    form.show();
    AboutBoxLook look;
    whenModal([&](QWidget *modal) {
        // lookAtAboutBox collects the link's colours and the frames' bevels before the box is
        // closed.
        look = lookAtAboutBox(modal);
        modal->close();
    });
    form.findChild<QAction *>("N6")->trigger();
    const QString windowText = form.palette().color(QPalette::WindowText).name();
    // The link is blue at rest, takes the window text colour under the mouse, and goes back to its
    // first look once the mouse leaves.
    QVERIFY(look.link.contains("#0000ff"));
    QVERIFY2(look.linkUnderMouse.contains(windowText), qPrintable(look.linkUnderMouse));
    QCOMPARE(look.linkAfterMouse, look.link);
    // Frame shadows are compared as ints: the outer one sunken, the inner one raised.
    QCOMPARE(look.outerBevel, int(QFrame::Sunken));
    QCOMPARE(look.innerBevel, int(QFrame::Raised));
}

void TstMainForm::titleChangesBeforeNoQuestionsMessage()
{
    QTemporaryDir dir;
    // DisableOpenTest=0 keeps the open command on while capitals runs.
    const QString running = capitalsWith(dir, {{"DisableOpenTest", "0"}});
    const QString empty = dir.filePath("empty.quivara");
    // A test with a name but LastQ=-1, so no questions, encoded in CP1251 with CRLF line ends.
    QVERIFY(writeFile(empty, Cp1251::encode("[Test]\r\nTestName=Пустой тест\r\nLastQ=-1\r\n")));
    SpoolInForce spool;
    TMForm form(spool, running);
    form.show();
    QString titleWhileShown;
    chooseInDialog(empty);
    // The message box comes after the dialog.
    whenModalOf<QMessageBox>([&](QMessageBox *box) {
        // Read while the message is open: by then the title already names the new test.
        titleWhileShown = form.windowTitle();
        box->close();
    });
    form.findChild<QAction *>("N2")->trigger();
    QCOMPARE(titleWhileShown, QStringLiteral("Quivara " QUIVARA_VERSION " - Пустой тест"));
}

void TstMainForm::nameBox_data()
{
    // typed is what goes into the name field; cancel ends the box with Escape instead of Return;
    // fromCommandLine passes the test to the constructor instead of opening it with the button;
    // title is the title expected afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("fromCommandLine");
    QTest::addColumn<QString>("title");
    // The blanks around the name are dropped from the title.
    QTest::newRow("a name") << " Иванова Анна " << false << false
                            << "Quivara " QUIVARA_VERSION " - Столицы - Иванова Анна";
    // On cancel, the title keeps the test name and adds no student.
    QTest::newRow("cancelled") << "Петров" << true << false
                               << "Quivara " QUIVARA_VERSION " - Столицы";
    // Asked once the window is on screen.
    QTest::newRow("from the command line")
            << "Сидоров" << false << true << "Quivara " QUIVARA_VERSION " - Столицы - Сидоров";
}

void TstMainForm::nameBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    // AskName=1 makes the name box appear once the test is opened.
    const QString path = capitalsWith(dir, {{"AskName", "1"}});
    QFETCH(bool, fromCommandLine);
    SpoolInForce spool;
    TMForm form(spool, fromCommandLine ? path : QString());
    // Starts false only when the test comes from the constructor; the handler sets it if the form
    // is visible while the box is shown.
    bool windowShownFirst = !fromCommandLine;
    bool questionsHidden = false;
    bool okRefusedBlank = false;
    QString caption, label;
    whenModalOf<NameBox>([&](NameBox *box) {
        windowShownFirst = windowShownFirst || form.isVisible();
        caption = box->windowTitle();
        label = box->findChild<QLabel *>()->text();
        questionsHidden = !form.findChild<QWidget *>("TestPanel")->isVisible();
        auto *edit = box->findChild<QLineEdit *>("StudentName");
        auto *ok = box->findChild<QPushButton *>("OkButton");
        // Three blanks count as no name, so OK must stay off.
        QTest::keyClicks(edit, "   ");
        okRefusedBlank = !ok->isEnabled();
        // Enter on a blank name does nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        // Return on a blank name must also leave the box open.
        okRefusedBlank = okRefusedBlank && box->isVisible();
        edit->clear();
        // typeText enters the row's text, and Escape or Return then ends the box.
        typeText(edit, typed);
        if (cancel)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            QTest::keyClick(edit, Qt::Key_Return);
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (!fromCommandLine) {
        chooseInDialog(path);
        form.findChild<QPushButton *>("OpenTestButton")->click();
    }
    // Waits until the handler has run; caption stays empty until then.
    QTRY_VERIFY(!caption.isEmpty());
    QVERIFY(windowShownFirst);
    QCOMPARE(caption, QStringLiteral("Quivara " QUIVARA_VERSION));
    QCOMPARE(label, QStringLiteral("Фамилия и имя:"));
    QVERIFY(questionsHidden);
    QVERIFY(okRefusedBlank);
    QFETCH(QString, title);
    QTRY_COMPARE(form.windowTitle(), title);
    // After a name the test panel shows and the open command is off; after cancel the start screen
    // comes back with the command on.
    QCOMPARE(form.findChild<QWidget *>("TestPanel")->isVisible(), !cancel);
    QCOMPARE(form.findChild<QWidget *>("OpenTestButton")->isVisible(), cancel);
    QCOMPARE(form.findChild<QAction *>("N2")->isEnabled(), cancel);
}

void TstMainForm::timeLeftShown()
{
    QTemporaryDir dir;
    // The clock the form reads, in milliseconds, moved by hand below.
    qint64 now = 0;
    SpoolInForce spool;
    // The same questions with no limit, used as the reference for where each widget should be.
    TMForm untimed(spool, dataPath("capitals.quivara"));
    TMForm form(spool);
    form.setClock([&] { return now; });
    // TimeLimit=2 gives two minutes, shown as 2:00.
    chooseInDialog(capitalsWith(dir, {{"TimeLimit", "2"}, {"DisableOpenTest", "0"}}));
    form.show();
    untimed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QPushButton *>("OpenTestButton")->click();
    auto *time = form.findChild<QLabel *>("TimeLabel");
    QTRY_VERIFY(time->isVisible());
    QCOMPARE(time->text(), QStringLiteral("Осталось: 2:00"));
    QVERIFY(!untimed.findChild<QLabel *>("TimeLabel")->isVisible());
    // Every widget stays where it is without the limit, and the time covers none.
    for (const char *name :
         {"QIndicator", "QBox", "RadioGroup", "FinishButton", "PQButton", "NQButton"}) {
        auto *widget = form.findChild<QWidget *>(name);
        QCOMPARE(widget->geometry(), untimed.findChild<QWidget *>(name)->geometry());
        QVERIFY2(!widget->geometry().intersects(time->geometry()), name);
    }
    // The time sits at the top right: its right edge lines up with the question box and its top
    // with the counter.
    QCOMPARE(time->geometry().right(), form.findChild<QWidget *>("QBox")->geometry().right());
    QCOMPARE(time->geometry().top(), form.findChild<QWidget *>("QIndicator")->geometry().top());
    QCOMPARE(accessibleName(time), QStringLiteral("Осталось: 2:00"));
    const QColor normal = time->palette().color(QPalette::WindowText);
    // 61 seconds on the clock leave 120 - 61 = 59, shown as 0:59; by then the text is red,
    // #c00000.
    now = 61 * 1000;
    QTRY_COMPARE(time->text(), QStringLiteral("Осталось: 0:59"));
    QCOMPARE(time->palette().color(QPalette::WindowText), QColor(0xc0, 0, 0));
    // Before that, the time was drawn in the same dark grey as the counter.
    QCOMPARE(normal, QColor(0x41, 0x41, 0x41));
    QVERIFY(normal != QColor(0xc0, 0, 0));
    // Resized, it keeps to the right edge.
    form.resize(form.width() + 100, form.height());
    // QTRY_ waits for the new layout, after which the time still ends at the box's right edge.
    QTRY_COMPARE(time->geometry().right(), form.findChild<QWidget *>("QBox")->geometry().right());
}

void TstMainForm::timeUpClosesBoxesAndFinishes_data()
{
    // The menu command that opens a box, left open as the time runs out, and
    // the class of that box; none for a run with nothing open.
    QTest::addColumn<QString>("opensBox");
    QTest::addColumn<QString>("boxClass");
    QTest::newRow("nothing open") << QString() << QString();
    // TAboutBox is the class of the box N6 opens; N2 opens Qt's QFileDialog.
    QTest::newRow("the about box") << "N6"
                                   << "TAboutBox";
    QTest::newRow("the open dialog") << "N2"
                                     << "QFileDialog";
}

void TstMainForm::timeUpClosesBoxesAndFinishes()
{
    QFETCH(QString, opensBox);
    QFETCH(QString, boxClass);
    QTemporaryDir dir;
    qint64 now = 0;
    SpoolInForce spool;
    TMForm form(spool);
    form.setClock([&] { return now; });
    // AllowFinish=0 and nothing answered: only the time can end this run.
    chooseInDialog(capitalsWith(dir, {{"TimeLimit", "1"}, {"DisableOpenTest", "0"}}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<QPushButton *>("OpenTestButton")->click();
    QTRY_VERIFY(form.findChild<QWidget *>("TestPanel")->isVisible());
    QVERIFY(!form.findChild<QPushButton *>("FinishButton")->isEnabled());

    SeenMessage timeUp, result;
    bool otherBoxOpen = false;
    // Sets the clock to the end and arms the handler for the time-up message. That handler notes
    // any other visible top-level window, closes the message and then arms answerNextMessage for
    // the result.
    const auto timeRunsOut = [&] {
        now = 60 * 1000;
        whenModalOf<QMessageBox>([&](QMessageBox *box) {
            timeUp.text = QTextDocumentFragment::fromHtml(box->text()).toPlainText();
            timeUp.title = box->windowTitle();
            for (QWidget *w : QApplication::topLevelWidgets())
                otherBoxOpen = otherBoxOpen || (w->isVisible() && w != box && w != &form);
            box->close();
            // Armed only now, so it catches the result that follows rather than the time-up
            // message.
            answerNextMessage(&result);
        });
    };
    QString openClass;
    if (opensBox.isEmpty()) {
        timeRunsOut();
    } else {
        // The box is left open at zero: the time closes it.
        whenModal([&](QWidget *box) {
            openClass = QString::fromLatin1(box->metaObject()->className());
            timeRunsOut();
        });
        form.findChild<QAction *>(opensBox)->trigger();
    }
    QCOMPARE(openClass, boxClass);
    // Waits until the result message has been answered.
    QTRY_COMPARE(result.text.isEmpty(), false);
    QVERIFY(!otherBoxOpen);
    QCOMPARE(timeUp.text, QStringLiteral("Время вышло!"));
    QCOMPARE(timeUp.title, QStringLiteral("Quivara " QUIVARA_VERSION));
    QVERIFY(result.text.startsWith(QStringLiteral("Тест завершен!")));
    // Nothing was answered, so 0 (0%).
    QVERIFY(result.text.contains(QStringLiteral("Дано ответов: 0 (0%)")));
    QTRY_VERIFY(form.findChild<QWidget *>("OpenTestButton")->isVisible());
    // The time label goes away with the test.
    QVERIFY(!form.findChild<QLabel *>("TimeLabel")->isVisible());
}

void TstMainForm::reviewAfterResult()
{
    QTemporaryDir dir;
    // With Review=2 a review box follows the result, as the order checked below shows;
    // ShowResult=0 cuts the result to its first line.
    const QString path = capitalsWith(dir, {{"Review", "2"}, {"ShowResult", "0"}});
    SpoolInForce spool;
    TMForm form(spool, path);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // The first option in both questions: Лион is wrong, Рим is right.
    group->button(0)->click();
    form.findChild<QPushButton *>("NQButton")->click();
    group->button(0)->click();
    SeenMessage result;
    QString caption, text;
    bool resultFirst = false, textHasFocus = false;
    answerNextMessage(&result);
    whenModalOf<ReviewBox>([&](ReviewBox *box) {
        // True only if the result was answered before the review opened.
        resultFirst = !result.text.isEmpty();
        caption = box->windowTitle();
        auto *view = box->findChild<QPlainTextEdit *>("ReviewText");
        text = view->toPlainText();
        textHasFocus = view->hasFocus();
        QCOMPARE(box->findChild<QPushButton *>("CloseButton")->text(), QStringLiteral("Закрыть"));
        // Escape in the text closes the review.
        QTest::keyClick(view, Qt::Key_Escape);
    });
    form.findChild<QPushButton *>("FinishButton")->click();
    QVERIFY(resultFirst);
    QCOMPARE(result.text, QStringLiteral("Тест завершен!"));
    QCOMPARE(caption, QStringLiteral("Просмотр ответов"));
    QVERIFY(textHasFocus);
    // Each question gets its number and text, the answer with its verdict and the correct option,
    // with a blank line between questions.
    QCOMPARE(text,
             QStringLiteral("1. Столица Франции?\nОтвет: Лион — неверно\n"
                            "Правильный ответ: Париж\n\n"
                            "2. Столица Италии?\nОтвет: Рим — верно\nПравильный ответ: Рим"));
    QVERIFY(form.findChild<QWidget *>("OpenTestButton")->isVisible());
}

void TstMainForm::lostResultStaysOnScreen()
{
    // No spool (a file where its folder should be) and no journal (a path
    // below a plain file): nothing keeps the attempt, and the student is
    // told so, with the figures, for the teacher.
    QTemporaryDir dir;
    // A plain file named plain: no path below it can be made, so neither the spool folder nor the
    // SQLite journal can be created.
    QVERIFY(writeFile(dir.filePath("plain"), "не папка"));
    Spool spool(JournalAddress::parse("sqlite:" + dir.filePath("plain/j.sqlite")),
                dir.filePath("plain/spool"), std::chrono::seconds(60));
    // Grades at 90, 70 and 50 percent; one right of two is 50 %, which reaches grade 3.
    const QString path = capitalsWith(
            dir, {{"AllowFinish", "1"}, {"Grade5", "90"}, {"Grade4", "70"}, {"Grade3", "50"}});
    TMForm form(spool, path);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<RadioGroupBox *>("RadioGroup")->button(1)->click(); // Париж
    QStringList seen;
    // Checks every 10 ms for an active modal message box, trying again while there is none. After
    // closing one it goes on until two texts are kept: the result, then the notice. It is a
    // std::function so the lambda can call itself.
    std::function<void()> record = [&] {
        QTimer::singleShot(10, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return record();
            seen.append(QTextDocumentFragment::fromHtml(box->text()).toPlainText());
            box->close();
            if (seen.size() < 2)
                record();
        });
    };
    // Started from inside the question, so its first check comes after Да has closed it.
    confirmFinishing(record); // one question is left unanswered
    form.findChild<QPushButton *>("FinishButton")->click();
    QTRY_COMPARE(seen.size(), 2);
    const QString notice = seen[1];
    QVERIFY2(notice.startsWith("Не удалось сохранить результат: папка "), qPrintable(notice));
    QVERIFY2(notice.contains(". Покажите этот экран учителю.\n\nТест «Столицы», "),
             qPrintable(notice));
    QVERIFY2(notice.endsWith(": вопросов 2, отвечено 1, верно 1 (50 %), оценка 3."),
             qPrintable(notice));
    // The notice that the attempt was spooled must not show, since the spool could not be written
    // either.
    QVERIFY(!notice.contains(TMForm::SpooledNotice));
}

void TstMainForm::finishedTestGoesToTheJournal_data()
{
    // FOLDER stands for the test's own folder, SERVER for the socket folder
    // of a server of the test's own. The form waits long enough for any
    // journal that answers, so the boxes shown are known: the result, the
    // notice (where there is one) and the review.
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("reader"); // the address the check reads the journal at
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("notices"); // between the result and the review
    // An SQLite file in the test's folder, read back at the same address.
    QTest::newRow("SQLite") << "sqlite:FOLDER/journal.sqlite"
                            << "sqlite:FOLDER/journal.sqlite" << true << QStringList();
    // The attempt is written as one user and read back as another, on the same database.
    QTest::newRow("the class's server")
            << "postgresql://quivara_student@SERVER/quivara"
            << "postgresql://quivara_teacher@SERVER/quivara" << true << QStringList();
    // A socket folder that does not exist, so no journal can be reached; the attempt stays in the
    // spool and SpooledNotice shows.
    QTest::newRow("no journal to be had")
            << "postgresql://u@%2Fnowhere/quivara"
            << "postgresql://u@%2Fnowhere/quivara" << false << QStringList{TMForm::SpooledNotice};
}

void TstMainForm::finishedTestGoesToTheJournal()
{
    QFETCH(QString, journal);
    QFETCH(QString, reader);
    QFETCH(bool, stored);
    QFETCH(QStringList, notices);
    QTemporaryDir dir;
    PgServer server;
    // Only the server row needs PostgreSQL. Where no server can be run, missing() says why and the
    // row is skipped.
    if (journal.contains("SERVER")) {
        if (!server.missing().isEmpty())
            QSKIP(qPrintable(server.missing()));
        QVERIFY(server.start());
        // Creates the database quivara from the schema file kept with the journal code.
        QVERIFY(server.makeJournal("quivara", QFINDTESTDATA("../journal/postgresql.sql")));
        journal.replace("SERVER", server.host());
        reader.replace("SERVER", server.host());
    }
    journal.replace("FOLDER", dir.path());
    reader.replace("FOLDER", dir.path());
    Spool spool(JournalAddress::parse(journal), dir.filePath("spool"), std::chrono::seconds(60));
    const QString path = capitalsWith(dir,
                                      {{"AskName", "1"},
                                       {"AllowFinish", "1"},
                                       {"Review", "1"},
                                       {"Grade5", "90"},
                                       {"Grade4", "70"},
                                       {"Grade3", "50"}});
    // Armed before the form is built, since with AskName=1 the name box comes as soon as the form
    // shows with its test.
    whenModalOf<NameBox>([](NameBox *box) {
        auto *edit = box->findChild<QLineEdit *>("StudentName");
        typeText(edit, "Иванова Анна");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    TMForm form(spool, path);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.findChild<QWidget *>("TestPanel")->isVisible());
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    // Only the first question is answered; Next moves to the second, which is left blank.
    group->button(1)->click(); // Париж
    form.findChild<QPushButton *>("NQButton")->click();

    // What shows after the finish, in order: the result, the notices, the review.
    QStringList seen;
    // Each message box is kept as plain text, closed, and checking goes on; the first other modal
    // is kept by class name, closed, and ends the record. Here that is the review.
    std::function<void()> record = [&] {
        QTimer::singleShot(10, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return record();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen.append(QTextDocumentFragment::fromHtml(box->text()).toPlainText());
                box->close();
                return record();
            }
            seen.append(modal->metaObject()->className());
            modal->close();
        });
    };
    confirmFinishing(record); // one question is left unanswered
    form.findChild<QPushButton *>("FinishButton")->click();
    QTRY_VERIFY(!seen.isEmpty() && seen.last() == "ReviewBox");
    // 50 % meets Grade3=50, so the result gives grade 3.
    QVERIFY(seen[0].contains("Оценка: 3"));
    QCOMPARE(seen.mid(1), notices + QStringList{"ReviewBox"});
    // Called before the journal is read back and the spool is inspected.
    spool.finishDeliveries();

    Journal opened(JournalAddress::parse(reader));
    // opened().ok is false only in the row whose journal can't be reached.
    QCOMPARE(opened.opened().ok, stored);
    if (!stored) {
        // The attempt is still held in the spool, waiting for a later delivery.
        QCOMPARE(spool.pending().size(), 1); // for a later delivery
        return;
    }
    QVERIFY(spool.pending().isEmpty());
    // attempts({}) lists every attempt; exactly one row must come back.
    QSqlQuery rows = opened.attempts({});
    QVERIFY(rows.next());
    const std::optional<Attempt> a = opened.attempt(rows.value(Journal::Id).toString());
    QVERIFY(!rows.next()); // stored once
    QVERIFY(a);
    QCOMPARE(a->student, QStringLiteral("Иванова Анна"));
    QCOMPARE(a->testTitle, QStringLiteral("Столицы"));
    QCOMPARE(a->testFile, QFileInfo(path).absoluteFilePath());
    // A SHA-256 digest written in hex has 64 characters.
    QCOMPARE(a->testSha256.size(), 64);
    QCOMPARE(a->questions, 2);
    QCOMPARE(a->answered, 1);
    QCOMPARE(a->correct, 1);
    QCOMPARE(a->percent, 50);
    QCOMPARE(a->grade, 3);
    QCOMPARE(a->ended, QStringLiteral("student"));
    QCOMPARE(a->answers.size(), 2);
    QCOMPARE(a->answers[0].answer, QStringLiteral("Париж"));
    QVERIFY(a->answers[0].correct);
    // The second question was skipped, so its answer is a null string, not an empty one.
    QVERIFY(a->answers[1].answer.isNull());
    QVERIFY(a->finished >= a->started);
}

// QTEST_MAIN creates the QApplication and runs every slot; the .moc include is needed because
// TstMainForm and UrlCatcher declare Q_OBJECT in this .cpp file.
QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
