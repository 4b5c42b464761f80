// Renders the windows of both programs into PNG files, for people to look at.
// Run under a real (virtual) display: scripts/screenshots.sh.
#include "spool.h"
#include "application.h"
#include "journalwindow.h"
#include "mainform.h"
#include "mform.h"
#include "radiogroup.h"
#include "runboxes.h"
#include "testpaper.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

namespace {

// Set once by main from the first argument before any shot is taken; every PNG and the PDF are
// written into it.
QString outputDir;

// Twenty passes without waiting let pending layouts, repaints and queued clicks take effect before
// a grab, and the function still returns when nothing is queued.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Waits without limit for the window to be exposed, then saves name.png and prints its path; a
// failed write is reported on stderr and the run goes on.
void save(QWidget *window, const QString &name)
{
    // A window not yet on the screen grabs as black.
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
    const QRect frame = window->frameGeometry();
    // Grabs the screen area under the frame geometry rather than the widget itself, so the
    // window's decorations appear in the picture, along with anything drawn over them.
    const QPixmap shot
            = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = QDir(outputDir).filePath(name + ".png");
    if (!shot.save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Saves the next modal box, then closes it.
void saveNextModal(const QString &name)
{
    // Arming a timer is the only way to act on the box, because the click that opens it blocks in
    // the box's own event loop. With no modal box yet, the function re-arms itself, polling every
    // 300 ms with no limit.
    QTimer::singleShot(300, [name] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return saveNextModal(name);
        save(box, name);
        box->close();
    });
}

// Saves the next modal window of type Box, then closes it.
template<typename Box>
void saveNextModalOf(const QString &name)
{
    QTimer::singleShot(300, [name] {
        // Any other modal widget casts to null and is waited out rather than captured, as with the
        // result box that comes before the review.
        auto *box = qobject_cast<Box *>(QApplication::activeModalWidget());
        if (!box)
            return saveNextModalOf<Box>(name);
        save(box, name);
        box->close();
    });
}

void runnerShots(const QString &sample)
{
    // A form with no test gives the start screen; the second form opens the sample.
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    TMForm start(spool);
    start.show();
    save(&start, "runner-start");

    TMForm form(spool, sample);
    form.show();
    settle();
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    auto *next = form.findChild<QPushButton *>("NQButton");
    // The first two questions are answered with options 1 and 0, then the third is shown with
    // option 1 marked.
    for (const int option : {1, 0}) {
        group->button(option)->click();
        next->click();
    }
    group->button(1)->click();
    save(&form, "runner-question");
    // Option 2 replaces the option 1 marked for the picture before the third answer is taken, so
    // the form receives six answers in all.
    for (const int option : {2, 1, 1, 1}) {
        group->button(option)->click();
        next->click();
    }
    // Armed before the click, because the finish click does not return until the result box
    // closes.
    saveNextModal("runner-result");
    form.findChild<QPushButton *>("FinishButton")->click();

    saveNextModal("runner-about");
    form.findChild<QAction *>("N6")->trigger();
}

// A timed test that asks the name and shows a review.
void examShots(const QString &exam)
{
    // Armed before the form exists, since the name box comes up while the form starts. Unlike
    // saveNextModal, it gives up after one try, and then no name shot is taken.
    QTimer::singleShot(300, [] {
        auto *box = qobject_cast<NameBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->findChild<QLineEdit *>("StudentName")->setText(QStringLiteral("Иванова Анна"));
        save(box, "runner-name");
        box->accept();
    });
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    TMForm form(spool, exam);
    form.show();
    // The test panel becomes visible only after the name step, so this is where the timer above
    // has done its work.
    while (!form.findChild<QWidget *>("TestPanel")->isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    auto *next = form.findChild<QPushButton *>("NQButton");
    group->button(0)->click();
    save(&form, "runner-timed");
    // Here each answer follows the step to the next question: question 1 takes option 0, and the
    // next five take option 1.
    for (int i = 0; i < 5; ++i) {
        next->click();
        group->button(1)->click();
    }
    saveNextModal("runner-exam-result");
    // Both timers fire about the same time. This one starts a poll that ignores the result box
    // until a ReviewBox is the modal widget.
    QTimer::singleShot(300, [] {
        // After the result box: the review.
        saveNextModalOf<ReviewBox>("runner-review");
    });
    form.findChild<QPushButton *>("FinishButton")->click();
}

// A result that neither the spool nor the journal could keep: a file
// stands where the spool's folder should be, and the journal lies below a
// plain file.
void lostResultShots(const QString &sample)
{
    QTemporaryDir dir;
    // The old value is kept to restore it at the end. Both names below are made plain files, so
    // the spool folder and the journal's parent folder cannot be created.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    QDir().mkpath(dir.filePath("data/Quivara"));
    for (const char *name : {"data/Quivara/spool", "plain"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
    }
    qputenv("QUIVARA_JOURNAL", QFile::encodeName("sqlite:" + dir.filePath("plain/j.sqlite")));
    // Made only after the variables are set, because this scenario depends on them.
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    TMForm form(spool, sample);
    form.show();
    settle();
    auto *group = form.findChild<RadioGroupBox *>("RadioGroup");
    auto *next = form.findChild<QPushButton *>("NQButton");
    for (const int option : {1, 0, 1, 2, 1, 1}) {
        group->button(option)->click();
        next->click();
    }
    // The result first, then the notice.
    QTimer::singleShot(300, [] {
        // The first modal box is the result, closed without a shot; the notice that follows is the
        // one saved.
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
        saveNextModal("runner-lost-result");
    });
    form.findChild<QPushButton *>("FinishButton")->click();
    // Restored while the form still exists, so the later scenarios see the caller's environment.
    qputenv("XDG_DATA_HOME", dataHome);
    qunsetenv("QUIVARA_JOURNAL");
}

void builderShots(const QString &sample, const QString &exam)
{
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    {
        TForm1 form(spool, exam);
        form.show();
        // Row 5 is the sixth question.
        form.findChild<QListWidget *>("Qlist")->setCurrentRow(5);
        save(&form, "builder-exam-questions");
        form.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
        save(&form, "builder-exam-run");
    }
    TForm1 form(spool, sample);
    form.show();
    auto *list = form.findChild<QListWidget *>("Qlist");
    list->setCurrentRow(2);
    save(&form, "builder-questions");
    form.findChild<QTabWidget *>("Pages")->setCurrentIndex(0);
    save(&form, "builder-settings");
    form.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
    save(&form, "builder-run");
    saveNextModal("builder-about");
    form.findChild<QAction *>("N10")->trigger();

    // The paper dialog is only pictured and then closed; the PDF itself is written directly below
    // from the loaded sample.
    saveNextModal("builder-paper-dialog");
    form.findChild<QAction *>("PdfItem")->trigger();
    // The printed test, for scripts/screenshots.sh to render page by page.
    TestPaper::savePdf(TestFileCommands::loadTestFile(sample).value, true,
                       QDir(outputDir).filePath("builder-paper.pdf"), TForm1::ProgramTitle);
}

// Chooses path in the next file dialog.
void chooseInNextDialog(const QString &path)
{
    // The name is set again on each retry until the dialog reports it as the selected file, and
    // only then is the dialog accepted.
    QTimer::singleShot(300, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return chooseInNextDialog(path);
        // As typed into its name box; it is accepted once it has taken the name.
        const QString wanted = QFileInfo(path).absoluteFilePath();
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(wanted);
        if (dialog->selectedFiles().value(0) != wanted)
            return chooseInNextDialog(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// The report of an import that skipped a question.
void importShots(const QString &gift)
{
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    TForm1 form(spool);
    form.show();
    chooseInNextDialog(gift);
    // Both timers are armed before the trigger. The file dialog is handled first, then the import
    // report, and the form is saved after both have closed.
    saveNextModalOf<QMessageBox>("builder-import-report");
    form.findChild<QAction *>("ImportItem")->trigger();
    save(&form, "builder-imported");
}

// The teacher's view of a journal of one class's attempts, and its statistics.
void journalShots()
{
    // The journal lives in a temporary folder that is removed when this function returns, so the
    // end of the function waits for the statistics shot.
    QTemporaryDir dir;
    const QString address = QStringLiteral("sqlite:") + dir.filePath("journal.sqlite");
    qputenv("QUIVARA_JOURNAL", address.toUtf8());
    {
        // The inner scope closes this journal before the window opens the same address.
        Journal journal(JournalAddress::parse(address));
        const QStringList names{"Иванова Анна",    "Петров Иван",    "Сидорова Мария",
                                "Кузнецов Олег",   "Смирнова Ольга", "Попов Денис",
                                "Васильева Ирина", "Морозов Артём",  "Новикова Софья",
                                "Фёдоров Илья",    "Волкова Дарья",  "Алексеев Максим"};
        const QStringList rivers{"Лена", "Волга", "Обь", "Енисей"};
        for (int i = 0; i < names.size(); ++i) {
            Attempt a = Attempt::begun();
            a.testTitle = QStringLiteral("География: реки, города и моря");
            a.testSha256 = QString(64, u'c');
            a.student = names[i];
            // Finish times are 37 s apart, and each attempt ran 300 + 23·i seconds, with started
            // derived from them.
            a.finished = QDateTime(QDate(2026, 12, 10), QTime(9, 40), Qt::UTC).addSecs(37 * i);
            a.started = a.finished.addSecs(-300 - 23 * i);
            a.seconds = 300 + 23 * i;
            a.questions = 6;
            // This spreads the scores over 0 to 6 right answers. i = 0 gives 3 right, 50 % and
            // grade 3; i = 1 gives 1 right, 16 % and grade 2; i = 2 gives 6 right, 100 % and grade
            // 5.
            a.correct = (i * 5 + 3) % 7;
            a.answered = 6;
            a.percent = a.correct * 100 / 6;
            a.grade = a.percent >= 90 ? 5 : a.percent >= 70 ? 4 : a.percent >= 50 ? 3 : 2;
            a.ended = QStringLiteral("student");
            for (int q = 0; q < 6; ++q) {
                // The first a.correct questions count as right. For question 0, a right answer is
                // rivers[0] and a wrong one picks among the other three by i % 3.
                const bool right = q < a.correct;
                a.answers.append({QStringLiteral("Q%1").arg(q),
                                  QStringLiteral("Вопрос %1").arg(q + 1),
                                  q == 0 ? (right ? rivers[0] : rivers[1 + i % 3])
                                         : QString(right ? "верный" : "неверный"),
                                  right});
            }
            a.answers[0].question = QStringLiteral("Какая река самая длинная в России?");
            if (i == 4) // the test's file changed while this one ran
                a.testChanges = {QString(64, u'd')};
            journal.record(a);
        }
    }
    Spool spool(&JournalAddress::inForce, Spool::defaultFolder());
    JournalWindow window(spool);
    window.show();
    save(&window, "builder-journal");
    auto *tests = window.findChild<QComboBox *>("TestFilter");
    tests->setCurrentIndex(1);
    saveNextModal("builder-journal-statistics");
    window.findChild<QPushButton *>("StatisticsButton")->click();
    // Waiting for both the box to close and the file to exist keeps the temporary journal alive
    // until the shot is on disk.
    while (QApplication::activeModalWidget()
           || !QFile::exists(QDir(outputDir).filePath("builder-journal-statistics.png")))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qunsetenv("QUIVARA_JOURNAL");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator qtTranslation;
    Application::installQtTranslation(qtTranslation);
    const QStringList args = QApplication::arguments();
    // Four arguments after the program name are needed; otherwise the program exits with code 2.
    if (args.size() < 5) {
        std::fputs("usage: quivara-screenshots OUTPUT_DIR SAMPLE_TEST TIMED_TEST GIFT_FILE\n",
                   stderr);
        return 2;
    }
    outputDir = args[1];
    QDir().mkpath(outputDir);
    // The scenarios run one after another, and each later one sees the environment that the
    // earlier ones restored or unset.
    runnerShots(args[2]);
    examShots(args[3]);
    lostResultShots(args[2]);
    builderShots(args[2], args[3]);
    importShots(args[4]);
    journalShots();
    return 0;
}
