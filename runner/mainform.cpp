/*
 * The test runner's main window: a start screen with one button and a question panel laid over the
 * same client area, both built once by the constructor. Each test action (open, pick, next, back,
 * finish, clock tick) goes to m_run, and showView then redraws the window from the view m_run
 * returns, so the widgets keep no test state of their own. A quarter-second timer advances the
 * run's clock while a time limit is shown; when time runs out it closes any open box first and
 * ends the run at a later tick. Ending a run records the attempt through the spool the program
 * shares with the window and reports what became of it.
 */
#include "mainform.h"

#include "spool.h"

#include "about.h"
#include "anchors.h"
#include "appearance.h"
#include "displaytext.h"
#include "messagebox.h"
#include "radiogroup.h"
#include "runboxes.h"
#include "weblinks.h"
#include "widgets.h"
#include "wrappedtext.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The client area's size, from which the start button's place, the panel's geometry and the
// window's size (this plus the menu bar's height) are worked out.
const QSize ClientSize(673, 553);

using Widgets::button;

// The runner's menu items all have images.
QAction *menuItem(QMenu *menu, const QString &text, const QString &image, const char *name)
{
    // Only reorders the arguments: Widgets::menuItem takes the object name before the image.
    return Widgets::menuItem(menu, text, name, image);
}

} // namespace

// The spool is held by reference, so it must outlive the window; main keeps it and resets it only
// in its finished hook.
TMForm::TMForm(Spool &spool, const QString &testPath, QWidget *parent)
    : QMainWindow(parent)
    , m_spool(spool)
{
    setObjectName(QStringLiteral("MForm"));
    setWindowTitle(ProgramTitle);
    setWindowIcon(QIcon(QStringLiteral(":/images/quivara.svg")));
    setFont(interfaceFont(13));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->resize(ClientSize);
    setCentralWidget(m_client);
    // The menu comes before the resize below, whose height counts the menu bar; the start screen
    // comes before the question view, whose applyTabOrder begins the chain at OpenTestButton.
    createMenu();
    createStartScreen();
    createQuestionView();
    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    centreOnScreen(this);

    // Four times a second, so the seconds shown never lag by much.
    m_clockTick.setInterval(250);
    // Connected but not started here: showTimeLeft starts and stops the timer as the view shows a
    // time or not.
    connect(&m_clockTick, &QTimer::timeout, this, &TMForm::tick);

    // Last, once every widget showView touches exists; the window is not visible yet, so a name is
    // asked for through a deferred call.
    if (!testPath.isEmpty())
        loadTest(testPath);
}

void TMForm::createStartScreen()
{
    // Centred horizontally, its top two button heights above the middle.
    const QSize size(130, 32);
    // With integer division: x = 673/2 - 130/2 = 336 - 65 = 271, y = 553/2 - 2*32 = 276 - 64 =
    // 212.
    OpenTestButton = button(m_client, QStringLiteral("Открыть тест"),
                            QStringLiteral(":/images/open.svg"), "OpenTestButton",
                            QRect(QPoint(ClientSize.width() / 2 - size.width() / 2,
                                         ClientSize.height() / 2 - 2 * size.height()),
                                  size));
    connect(OpenTestButton, &QPushButton::clicked, this, &TMForm::OpenTestButtonClick);
    auto *anchors = new Anchors(m_client);
    anchors->anchor(OpenTestButton, {});
}

void TMForm::createQuestionView()
{
    TestPanel = new QWidget(m_client);
    TestPanel->setObjectName(QStringLiteral("TestPanel"));
    // Covers the whole client area, start button included; showView shows either the button or the
    // panel as the view says.
    TestPanel->setGeometry(QRect(QPoint(0, 0), ClientSize));
    TestPanel->hide();
    auto *fill = new Anchors(m_client);
    fill->anchor(TestPanel, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    QIndicator = new QLabel(QStringLiteral("Вопрос:"), TestPanel);
    QIndicator->setObjectName(QStringLiteral("QIndicator"));
    QIndicator->setTextFormat(Qt::PlainText);
    useTextColour(QIndicator);
    QFont bold = font();
    bold.setBold(true);
    QIndicator->setFont(bold);
    QIndicator->setGeometry(8, 7, 400, 20);

    // The time left, at the right of the counter's row.
    TimeLabel = new QLabel(TestPanel);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    TimeLabel->setTextFormat(Qt::PlainText);
    TimeLabel->setFont(bold);
    TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its right edge is 465 + 200 = 665, eight pixels short of the client's 673, lining up with
    // QBox and RadioGroup (8 + 657 = 665).
    TimeLabel->setGeometry(465, 7, 200, 20);
    TimeLabel->hide();

    QBox = new QGroupBox(TestPanel);
    QBox->setObjectName(QStringLiteral("QBox"));
    // Vertically the parts stack with gaps of six: question 31 to 310, options 316 to 507, buttons
    // 513 to 545, leaving eight below.
    QBox->setGeometry(8, 31, 657, 279);
    QBox->setAccessibleName(QStringLiteral("Вопрос"));
    QLabel_ = new WrappingLabel(QBox);
    QLabel_->setObjectName(QStringLiteral("QLabel"));
    QLabel_->setTextFormat(Qt::RichText);
    QLabel_->setWordWrap(true);
    QLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    useTextColour(QLabel_);
    QLabel_->setFocusPolicy(Qt::NoFocus);
    auto *boxLayout = new QVBoxLayout(QBox);
    boxLayout->setContentsMargins(5, 0, 5, 5);
    boxLayout->addWidget(QLabel_);

    RadioGroup = new RadioGroupBox(TestPanel);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setGeometry(8, 316, 657, 191);
    RadioGroup->setAccessibleName(QStringLiteral("Варианты ответа"));
    connect(RadioGroup, &RadioGroupBox::picked, this, &TMForm::RadioGroupClick);

    FinishButton
            = button(TestPanel, QStringLiteral("Завершить тестирование!"),
                     QStringLiteral(":/images/finish.svg"), "FinishButton", QRect(8, 513, 190, 32));
    PQButton = button(TestPanel, QStringLiteral("Назад"), QStringLiteral(":/images/back.svg"),
                      "PQButton", QRect(439, 513, 110, 32));
    NQButton = button(TestPanel, QStringLiteral("Далее"), QStringLiteral(":/images/next.svg"),
                      "NQButton", QRect(555, 513, 110, 32));
    NQButton->setLayoutDirection(Qt::RightToLeft); // the image right of the text
    // Disabled until the first view from the run enables them.
    for (QPushButton *b : {FinishButton, PQButton, NQButton})
        b->setEnabled(false);
    connect(FinishButton, &QPushButton::clicked, this, &TMForm::FinishButtonClick);
    connect(PQButton, &QPushButton::clicked, this, &TMForm::PQButtonClick);
    connect(NQButton, &QPushButton::clicked, this, &TMForm::NQButtonClick);

    auto *anchors = new Anchors(TestPanel);
    anchors->anchor(QIndicator, Qt::LeftEdge | Qt::TopEdge);
    anchors->anchor(TimeLabel, Qt::RightEdge | Qt::TopEdge);
    // Only QBox is anchored at both top and bottom, so the question takes the window's vertical
    // growth while the options keep their height at the bottom.
    anchors->anchor(QBox, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(RadioGroup, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(FinishButton, Qt::LeftEdge | Qt::BottomEdge);
    anchors->anchor(PQButton, Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(NQButton, Qt::RightEdge | Qt::BottomEdge);

    applyTabOrder();
}

void TMForm::applyTabOrder()
{
    // Option buttons are made anew for each question, and new widgets join
    // the end of the focus chain; put them back between the question and
    // the buttons.
    QWidget *previous = OpenTestButton;
    // Stops at the first index with no button, so it relies on the option buttons being numbered
    // from 0 without gaps; the chain ends Back, Next, Finish.
    for (int i = 0; RadioGroup->button(i); ++i) {
        setTabOrder(previous, RadioGroup->button(i));
        previous = RadioGroup->button(i);
    }
    setTabOrder(previous, PQButton);
    setTabOrder(PQButton, NQButton);
    setTabOrder(NQButton, FinishButton);
}

void TMForm::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("N1"));
    N2 = menuItem(file, QStringLiteral("Открыть тест.."), QStringLiteral(":/images/open.svg"),
                  "N2");
    file->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction *n4
            = menuItem(file, QStringLiteral("Выход"), QStringLiteral(":/images/exit.svg"), "N4");

    QMenu *help = bar->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("N5"));
    QAction *n8 = menuItem(help, QStringLiteral("Сайт автора"), QStringLiteral(":/images/site.svg"),
                           "N8");
    QAction *n9 = menuItem(help, QStringLiteral("Помощь и обсуждение в форуме"),
                           QStringLiteral(":/images/forum.svg"), "N9");
    help->addSeparator()->setObjectName(QStringLiteral("N7"));
    QAction *n6 = menuItem(help, QStringLiteral("О программе.."),
                           QStringLiteral(":/images/about.svg"), "N6");

    connect(N2, &QAction::triggered, this, &TMForm::OpenTestButtonClick);
    connect(n4, &QAction::triggered, this, &TMForm::N4Click);
    connect(n8, &QAction::triggered, this, &TMForm::N8Click);
    connect(n9, &QAction::triggered, this, &TMForm::N9Click);
    connect(n6, &QAction::triggered, this, &TMForm::N6Click);
}

QFileDialog *TMForm::openDialog()
{
    // Made when first needed: a file dialog takes longer to build than the
    // rest of the window.
    if (OpenDialog1)
        return OpenDialog1;
    // Kept in OpenDialog1 after this, so later calls return the same dialog.
    OpenDialog1 = Widgets::fileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen,
                                      QStringLiteral("Тесты для Quivara (*.quivara)"),
                                      QStringLiteral("quivara"));
    return OpenDialog1;
}

TAboutBox *TMForm::aboutBox()
{
    // Made when first shown, like the dialogs: it is all the same to the
    // user, and the window is on screen sooner.
    if (AboutBox)
        return AboutBox;
    AboutBox = new TAboutBox(
            AboutInfo{QStringLiteral("О Quivara"), QStringLiteral("Quivara"),
                      QStringLiteral("Простая программа для проведения тестирований. Тесты "
                                     "составляются при помощи программы Quivara Builder."),
                      QStringLiteral(":/images/quivara.svg"), 120, 57, false, true},
            this);
    return AboutBox;
}

void TMForm::loadTest(const QString &path)
{
    // The window shows the new test's name before any message about it.
    const QString message = m_run.loadTest(path).message;
    // Drawn before any message so the message box appears over the new test's view.
    showView(m_run.view());
    if (!message.isEmpty())
        showMessage(this, ProgramTitle, message);
    // A test opened from the command line asks once the window is on screen.
    if (m_run.awaitsName() && isVisible())
        askName();
    else if (m_run.awaitsName())
        QTimer::singleShot(0, this, &TMForm::askName);
}

// Checked again because the deferred call can come when the run no longer waits for a name.
void TMForm::askName()
{
    if (!m_run.awaitsName())
        return;
    NameBox box(ProgramTitle, this);
    // Cancelling the box and a name giveName refuses both end in refuseName; the window is redrawn
    // either way.
    if (box.exec() == QDialog::Accepted && m_run.giveName(box.name())) {
        showView(m_run.view());
        return;
    }
    m_run.refuseName();
    showView(m_run.view());
}

void TMForm::showView(const RunView &view)
{
    setWindowTitle(literalTitle(ProgramTitle + view.titleSuffix));
    QIndicator->setText(view.counter);
    QLabel_->setText(mnemonicTextToHtml(view.questionText));
    QLabel_->setAccessibleName(mnemonicTextToPlain(view.questionText));
    // Compared first so an unchanged list keeps its buttons; only a rebuild needs the tab order
    // set again.
    if (RadioGroup->items() != view.options) {
        RadioGroup->setItems(view.options);
        applyTabOrder();
    }
    RadioGroup->setSelected(view.selected);
    PQButton->setEnabled(view.backEnabled);
    NQButton->setEnabled(view.nextEnabled);
    FinishButton->setEnabled(view.finishEnabled);
    N2->setEnabled(view.openTestEnabled);
    OpenTestButton->setVisible(view.startButtonVisible);
    TestPanel->setVisible(view.questionViewVisible);
    // Last, since it also decides whether the clock keeps running.
    showTimeLeft(view);
}

void TMForm::showTimeLeft(const RunView &view)
{
    // Only the time changes with the clock: the rest of the window, and what
    // a screen reader is reading in it, stays untouched.
    if (TimeLabel->text() != view.timeLeft)
        TimeLabel->setText(view.timeLeft);
    TimeLabel->setVisible(!view.timeLeft.isEmpty());
    useTextColour(TimeLabel, view.timeRunningOut);
    // The clock runs exactly while a time is shown; an active timer is not restarted, so redraws
    // leave its 250 ms rhythm alone.
    if (view.timeLeft.isEmpty())
        m_clockTick.stop();
    else if (!m_clockTick.isActive())
        m_clockTick.start();
}

void TMForm::tick()
{
    // False while time remains: only the time is redrawn.
    if (!m_run.updateClock()) {
        showTimeLeft(m_run.view());
        return;
    }
    // Time is up: whatever box is open closes first. Its own event loop
    // has to end before the next boxes, so the run ends at a later tick,
    // once none is open.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // The timer is still running, so the next tick tries again; one modal box is closed per
        // tick, and a second stacked one waits for the following tick.
        closeOpenBoxes();
        return;
    }
    // Reached only when no box is open, so the result messages are not shown beneath one.
    endRun(m_run.timeUp());
}

void TMForm::closeOpenBoxes()
{
    // A loop, since closing one popup can leave another active.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // Rejecting ends the dialog's exec with Rejected, so askName, for one, goes on to
        // refuseName.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void TMForm::OpenTestButtonClick()
{
    // The name chosen last is offered again.
    const QString path = Widgets::askForPath(openDialog(), m_lastChosen);
    if (!path.isEmpty())
        loadTest(path);
}

void TMForm::RadioGroupClick(int index)
{
    m_run.pick(index);
    showView(m_run.view());
}

void TMForm::NQButtonClick()
{
    m_run.next();
    showView(m_run.view());
}

void TMForm::PQButtonClick()
{
    m_run.back();
    showView(m_run.view());
}

void TMForm::FinishButtonClick()
{
    // A student who finishes early says so: Нет goes back to the test.
    const int unanswered = m_run.unanswered();
    // With no question left unanswered the run finishes without asking.
    if (unanswered > 0
        && !askYesNo(this, ProgramTitle,
                     QStringLiteral("Остались вопросы без ответа: %1. Завершить тестирование?")
                             .arg(unanswered),
                     "UnansweredBox", false))
        return;
    endRun(m_run.finish());
}

void TMForm::endRun(const TestRun::Finish &finish)
{
    // Stopped first: record can block for up to the spool's wait and the message boxes below run
    // their own loops, during which a tick would otherwise try to end the run again.
    m_clockTick.stop();
    TestPanel->hide();
    // Into the journal, or the spool when the journal does not take it in time.
    const Result<Spool::Recorded> recorded = m_spool.record(finish.attempt);
    if (finish.timeUp)
        showMessage(this, ProgramTitle, QStringLiteral("Время вышло!"));
    showMessage(this, ProgramTitle, finish.message);
    // Shown after the run's own message: a lost attempt gets the reason and its figures, a spooled
    // one a note that it waits for a later delivery.
    if (!recorded.ok)
        showMessage(this, ProgramTitle, lostNotice(recorded.message, finish.attempt));
    else if (recorded.value == Spool::Recorded::Spooled)
        showMessage(this, ProgramTitle, SpooledNotice);
    if (!finish.review.isEmpty()) {
        ReviewBox review(reviewText(finish.review, finish.reviewLevel), this);
        review.exec();
    }
    // Closing skips the final redraw; otherwise the window shows the run's state after the finish.
    if (finish.exitProgram) {
        close();
        return;
    }
    showView(m_run.view());
}

QString TMForm::lostNotice(const QString &reason, const Attempt &attempt)
{
    QString why = reason.trimmed();
    // Trailing full stops go because the text adds its own; "нет связи." becomes "нет связи",
    // avoiding a doubled stop.
    while (why.endsWith(u'.'))
        why.chop(1);
    // The attempt's figures follow after a blank line, under the reason.
    return QStringLiteral("Не удалось сохранить результат: %1. Покажите этот экран учителю.\n\n%2")
            .arg(why, attempt.figures());
}

void TMForm::N4Click()
{
    // The same as closing the window itself.
    close();
}

void TMForm::N6Click()
{
    // The box is built on first use and reused after.
    aboutBox()->exec();
}

void TMForm::N8Click()
{
    WebLinks::open(WebLinks::MakerSite);
}

void TMForm::N9Click()
{
    WebLinks::open(WebLinks::RunnerForum);
}
