/*
 * Tests the journal window, the statistics dialog and opening the journal from the editor, by
 * finding widgets by object name and clicking, typing or reading them. Each test builds a Fixture
 * first: a fresh SQLite journal holding three attempts, named in the journal environment variable
 * that the window reads when built. A handler for a modal window is registered before the click
 * that opens it, and it records what it saw and closes the window so the test can continue. Some
 * tests first change the journal file through Fixture::exec, then check what the window shows.
 */
#include "spoolinforce.h"
#include "journalwindow.h"
#include "mform.h"
#include "modalwindows.h"
#include "singleinstance.h"
#include "statisticsdialog.h"
#include "startup.h"
#include "testfiles.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The percent drives everything else: correct = percent / 50 gives 0, 1 or 2 of two questions, the
// answer rows agree with it, and the grade is 5 only at 100. Start times are minutesLater minutes
// apart, and each attempt lasts 95 seconds, shown as "1:35".
Attempt attemptOf(const QString &student, const QString &test, int percent, int minutesLater)
{
    Attempt a = Attempt::begun();
    a.testTitle = test;
    a.testFile = "/тесты/" + test + ".quivara";
    a.testSha256 = QString(64, u'b');
    a.student = student;
    a.started = QDateTime(QDate(2026, 12, 10), QTime(9, 0), Qt::UTC).addSecs(60 * minutesLater);
    a.finished = a.started.addSecs(95);
    a.seconds = 95;
    a.questions = 2;
    a.answered = 2;
    a.correct = percent / 50;
    a.percent = percent;
    a.grade = percent == 100 ? 5 : 0;
    a.ended = "student";
    a.answers = {{"Q0", "Столица Франции?", percent >= 50 ? "Париж" : "Лион", percent >= 50},
                 {"Q1", "Столица Италии?", percent == 100 ? "Рим" : "Милан", percent == 100}};
    return a;
}

// A journal of its own for each test, named by QUIVARA_JOURNAL.
struct Fixture
{
    Fixture()
    {
        // The variable is set before any window is built, because the window finds its journal
        // through it.
        qputenv("QUIVARA_JOURNAL", address.toUtf8());
        Journal journal(JournalAddress::parse(address));
        ok = journal.opened().ok;
        if (!ok)
            qWarning("%s", qPrintable(journal.opened().message));
        for (const Attempt &a :
             {attemptOf("Иванова Анна", "Столицы", 100, 0),
              attemptOf("Петров Иван", "Столицы", 50, 1), attemptOf("Сидоров", "Реки", 0, 2)}) {
            const Outcome recorded = journal.record(a);
            if (!recorded.ok)
                qWarning("%s", qPrintable(recorded.message));
            // ok stays true only if the journal opened and all three attempts were recorded.
            ok = ok && recorded.ok;
        }
    }
    // Unsetting the variable keeps a later test from opening this test's journal.
    ~Fixture() { qunsetenv("QUIVARA_JOURNAL"); }

    // Runs sql on the journal's file as anyone could, past the program.
    bool exec(const QString &sql) const
    {
        // Opens a new journal object each call. A trigger made this way is found when the window
        // opens the file afterwards.
        Journal journal(JournalAddress::parse(address));
        QSqlQuery q(journal.database());
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning("%s", qPrintable(q.lastError().text()));
        return ok;
    }

    QTemporaryDir dir;
    // address is declared after dir, so it is initialised after dir's temporary path exists.
    QString address = "sqlite:" + dir.filePath("journal.sqlite");
    bool ok = false;
};

QStringList column(QTableView *view, int c)
{
    QStringList cells;
    // Reads only the rows the model has loaded so far. The test with many rows fetches the rest
    // first.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        cells.append(view->model()->index(r, c).data().toString());
    return cells;
}

void clickHeader(QTableView *view, int section)
{
    QHeaderView *header = view->horizontalHeader();
    // Five pixels into the section, at half the header's height, lands on the section itself
    // rather than its edge.
    const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TstJournalWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsFilterAndSort();
    void answersOnDoubleClick();
    void statistics();
    void statisticsFitTheirDialog();
    void csvOfTheRowsShown();
    void deleteAfterConfirmation_data();
    void deleteAfterConfirmation();
    void unusableJournalIsTold_data();
    void unusableJournalIsTold();
    void damagedJournalIsTold();
    void hundredNamesOfAMegabyteShownCut();
    void changedTestIsMarked();
    void openedFromTheMenuAndTheCommandLine();
};

void TstJournalWindow::initTestCase()
{
    // Without this, closing the last window in one test, such as a modal dialog, could end the
    // application before the next test runs.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TstJournalWindow::rowsFilterAndSort()
{
    Fixture f;
    QVERIFY(f.ok);
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *view = w.findChild<QTableView *>("Attempts");
    QStringList captions;
    // Only visible columns are compared; the model keeps hidden ones too, such as the plain title.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            captions.append(view->model()->headerData(c, Qt::Horizontal).toString());
    }
    QCOMPARE(captions,
             QStringList({"Дата", "Ученик", "Тест", "Время", "Ответов", "Верных", "%", "Оценка"}));
    QCOMPARE(column(view, Journal::Student),
             QStringList({"Сидоров", "Петров Иван", "Иванова Анна"})); // newest first
    QCOMPARE(column(view, Journal::Time), QStringList({"1:35", "1:35", "1:35"}));
    QCOMPARE(column(view, Journal::Grade), QStringList({"", "", "5"}));
    QCOMPARE(column(view, Journal::Date)[2],
             QDateTime(QDate(2026, 12, 10), QTime(9, 1, 35), Qt::UTC)
                     .toLocalTime()
                     .toString("dd.MM.yyyy HH:mm"));

    clickHeader(view, Journal::Percent);
    const QStringList percents = column(view, Journal::Percent);
    // The first click may sort either way; the second must give the exact reverse of the first.
    QVERIFY(percents == QStringList({"0", "50", "100"})
            || percents == QStringList({"100", "50", "0"}));
    clickHeader(view, Journal::Percent);
    QCOMPARE(column(view, Journal::Percent), QStringList(percents.rbegin(), percents.rend()));

    auto *name = w.findChild<QLineEdit *>("NameFilter");
    name->setFocus();
    // The name filter ignores case, and "ИВАН" is part of both "Петров Иван" and "Иванова Анна".
    typeText(name, "ИВАН");
    QCOMPARE(view->model()->rowCount(), 2);
    name->clear();
    auto *tests = w.findChild<QComboBox *>("TestFilter");
    // The test filter offers one entry for all tests plus one per title, giving 3.
    QCOMPARE(tests->count(), 3); // every test, Реки, Столицы
    tests->setCurrentIndex(tests->findText("Реки"));
    QCOMPARE(column(view, Journal::Student), QStringList{"Сидоров"});
    QVERIFY(w.findChild<QLabel *>("JournalError")->isHidden());
}

void TstJournalWindow::answersOnDoubleClick()
{
    Fixture f;
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *view = w.findChild<QTableView *>("Attempts");
    QString text;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("AnswersDialog"));
        text = modal->findChild<QPlainTextEdit *>("AnswersText")->toPlainText();
        modal->close();
    });
    // Newest first puts the oldest attempt, Иванова Анна's, in row 2. It is selected by a click
    // and then opened by a double-click.
    const QRect cell = view->visualRect(view->model()->index(2, Journal::Student));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!text.isEmpty());
    QVERIFY2(text.startsWith("Ученик: Иванова Анна\nТест: Столицы"), qPrintable(text));
    QVERIFY(text.contains("Верных: 2 из 2 (100%)\nОценка: 5"));
    QVERIFY(text.contains("1. Столица Франции?\nОтвет: Париж — верно"));
}

void TstJournalWindow::statistics()
{
    Fixture f;
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *tests = w.findChild<QComboBox *>("TestFilter");
    tests->setCurrentIndex(tests->findText("Столицы"));
    QString summary;
    QList<qreal> bars;
    QStringList firstRow;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("StatisticsDialog"));
        summary = modal->findChild<QLabel *>("Summary")->text();
        auto *chart = modal->findChild<QChartView *>("Histogram")->chart();
        // The chart holds one bar series with one bar set, so the first of each is the histogram.
        QBarSet *set = static_cast<QBarSeries *>(chart->series().first())->barSets().first();
        for (int i = 0; i < set->count(); ++i)
            bars.append(set->at(i));
        auto *table = modal->findChild<QTableWidget *>("Questions");
        for (int c = 0; c < table->columnCount(); ++c)
            firstRow.append(table->item(1, c)->text());
        modal->close();
    });
    w.findChild<QPushButton *>("StatisticsButton")->click();
    QTRY_VERIFY(!summary.isEmpty());
    // Two attempts at 100 and 50 percent give a mean and median of 75. The figures use a comma as
    // the decimal separator.
    QCOMPARE(summary, QStringLiteral("Попыток: 2. Средний процент: 75,0. Медиана: 75,0."));
    // Ten bars of ten percent each: 50 falls in bar 5, and 100 in the last bar, 9.
    QCOMPARE(bars, (QList<qreal>{0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Row 1 is the second question. One of two answered it correctly, giving 50. Taking the better
    // attempt's share of correct answers minus the worse one's gives 1 - 0 = 1,00, and the one
    // wrong answer is listed with its count.
    QCOMPARE(firstRow, QStringList({"Столица Италии?", "50", "1,00", "Милан (1)"}));
}

void TstJournalWindow::statisticsFitTheirDialog()
{
    // Questions as long as a test allows, and a long wrong answer.
    const QString longQuestion
            = QStringLiteral("Какой из перечисленных городов был столицей государства ")
                      .repeated(8);
    const QString longAnswer = QStringLiteral("Великий Новгород и его окрестности ").repeated(3);
    QList<Attempt> attempts;
    // The percent also serves as the minute offset, so the three attempts get distinct times. Only
    // the 0 percent attempt gets the long wrong answer.
    for (const int percent : {0, 50, 100}) {
        Attempt a = attemptOf("Ученик", "Столицы", percent, percent);
        a.answers[0].question = longQuestion;
        if (percent == 0)
            a.answers[0].answer = longAnswer;
        attempts.append(a);
    }
    StatisticsDialog d(QStringLiteral("Столицы"), Statistics::of(attempts));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *table = d.findChild<QTableWidget *>("Questions");
    QHeaderView *header = table->horizontalHeader();
    // Every column inside the table at the dialog's size, none past its right edge.
    QTRY_VERIFY(header->sectionViewportPosition(3) + header->sectionSize(3)
                <= table->viewport()->width());
    for (int c = 0; c < table->columnCount(); ++c)
        QVERIFY2(header->sectionSize(c) > 0, qPrintable(QString::number(c)));
    // The long question wraps onto more lines rather than being cut.
    const int line = table->fontMetrics().height();
    // A row at least three lines high shows that the long question wraps instead of being cut to
    // one line.
    QVERIFY2(table->rowHeight(0) >= 3 * line, qPrintable(QString::number(table->rowHeight(0))));
    // Each header says what it counts.
    QStringList tips;
    for (int c = 0; c < table->columnCount(); ++c)
        tips.append(table->horizontalHeaderItem(c)->toolTip());
    QCOMPARE(tips[2],
             QStringLiteral("Насколько вопрос отделяет сильных учеников от слабых: доля верных "
                            "ответов у лучших 27 % попыток минус доля у худших 27 %. От −1 до 1; "
                            "ниже 0,2 — вопрос плохо различает учеников, его стоит пересмотреть."));
    QVERIFY(!tips.contains(QString()));
}

void TstJournalWindow::csvOfTheRowsShown()
{
    Fixture f;
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *tests = w.findChild<QComboBox *>("TestFilter");
    tests->setCurrentIndex(tests->findText("Столицы"));
    const QString path = f.dir.filePath("журнал");
    chooseInDialog(path);
    w.findChild<QPushButton *>("ExportButton")->click();
    Journal journal(JournalAddress::parse(f.address));
    const QByteArray csv = fileContents(path + ".csv");
    QCOMPARE(csv, journal.csv({"Столицы", {}}));
    QCOMPARE(csv.count("\r\n"), 3); // the header and two rows
}

void TstJournalWindow::deleteAfterConfirmation_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("yes") << "Да" << 1;
    QTest::newRow("no") << "Нет" << 3;
}

void TstJournalWindow::deleteAfterConfirmation()
{
    QFETCH(QString, answer);
    QFETCH(int, left);
    Fixture f;
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *view = w.findChild<QTableView *>("Attempts");
    view->setFocus();
    view->selectRow(0);
    // Shift+Down from row 0 extends the selection to rows 0 and 1, two attempts.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QString question;
    // The handler presses the button whose text matches the row's answer. "Да" deletes both
    // selected attempts, leaving 1, and "Нет" keeps all 3.
    whenModalOf<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == answer)
                return b->click();
        }
    });
    w.findChild<QPushButton *>("DeleteButton")->click();
    QCOMPARE(question, QStringLiteral("Удалить выбранные попытки (2) из журнала?"));
    QCOMPARE(view->model()->rowCount(), left);
    // The window's row count alone could hide a delete that never reached the file, so the stored
    // rows are also counted through a separate journal.
    Journal journal(JournalAddress::parse(f.address));
    QSqlQuery rows = journal.attempts({});
    int stored = 0;
    while (rows.next())
        ++stored;
    QCOMPARE(stored, left);
}

void TstJournalWindow::unusableJournalIsTold_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("file"); // the SQLite file's bytes; none: no file
    QTest::addColumn<QString>("told");
    QTest::newRow("garbage address") << "ничего" << QByteArray() << "не понят";
    // "FILE" in the address is replaced by the temporary path below. An empty byte array writes no
    // file at all.
    QTest::newRow("corrupt file") << "sqlite:FILE" << QByteArray(8192, 'x') << "не читается";
}

void TstJournalWindow::unusableJournalIsTold()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, file);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    if (!file.isEmpty())
        QVERIFY(writeFile(path, file));
    qputenv("QUIVARA_JOURNAL", address.replace("FILE", path).toUtf8());
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *error = w.findChild<QLabel *>("JournalError");
    QVERIFY(error->isVisible());
    // Every unusable journal is shown with the same prefix and a reason that differs per case. The
    // table and the delete button are disabled.
    QVERIFY2(error->text().startsWith("Журнал недоступен: ") && error->text().contains(told),
             qPrintable(error->text()));
    QVERIFY(!w.findChild<QTableView *>("Attempts")->isEnabled());
    QVERIFY(!w.findChild<QPushButton *>("DeleteButton")->isEnabled());
    qunsetenv("QUIVARA_JOURNAL");
}

void TstJournalWindow::damagedJournalIsTold()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.exec("CREATE TRIGGER all_fives AFTER INSERT ON attempts"
                   " BEGIN UPDATE attempts SET grade = 5; END"));
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *error = w.findChild<QLabel *>("JournalError");
    QVERIFY(error->isVisible());
    // The window shows the journal's damage message, naming the file and the trigger, ending with
    // a full stop.
    QCOMPARE(error->text(),
             "Журнал повреждён: в файле " + f.dir.filePath("journal.sqlite")
                     + " чужой триггер «all_fives».");
    QVERIFY(!w.findChild<QTableView *>("Attempts")->isEnabled());
}

void TstJournalWindow::hundredNamesOfAMegabyteShownCut()
{
    // Written into the file by hand: the view shows no more of a name than
    // the name box takes, and shows it at once.
    Fixture f;
    QVERIFY(f.ok);
    // Makes 100 copies of Сидоров's row, with ids suffixed -1 to -100. hex(zeroblob(524288)) gives
    // 1,048,576 '0' characters, and replacing each "00" pair with 'Щ' gives a name of 524,288
    // characters.
    QVERIFY(f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                   " WHERE i < 100) INSERT INTO attempts SELECT a.id || '-' || n.i,"
                   " test_title, test_file, test_sha256, test_author,"
                   " replace(hex(zeroblob(524288)), '00', 'Щ'), student_key, computer,"
                   " account, started_utc, finished_utc, seconds, time_limit, questions,"
                   " answered, correct, percent, grade, ended, program_version"
                   " FROM attempts a, n WHERE a.student = 'Сидоров'"));
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *view = w.findChild<QTableView *>("Attempts");
    // The model may load rows in batches, so every batch is fetched before counting the 103 rows.
    while (view->model()->canFetchMore({}))
        view->model()->fetchMore({});
    const QStringList names = column(view, Journal::Student);
    QCOMPARE(names.size(), 103);
    QCOMPARE(names.count(QString(Attempt::MaxStudentLength, u'Щ')), 100);
}

void TstJournalWindow::changedTestIsMarked()
{
    Fixture f;
    QVERIFY(f.ok);
    {
        Journal journal(JournalAddress::parse(f.address));
        Attempt a = attemptOf("Хитров", "Столицы", 100, 5);
        // A single changed hash is enough for the row to be marked.
        a.testChanges = {QString(64, u'c')};
        QVERIFY(journal.record(a).ok);
    }
    SpoolInForce spool;
    JournalWindow w(spool);
    w.show();
    auto *view = w.findChild<QTableView *>("Attempts");
    QCOMPARE(column(view, Journal::Student).first(), QStringLiteral("Хитров"));
    QCOMPARE(column(view, Journal::Test).first(),
             QStringLiteral("Столицы (тест изменён во время тестирования)"));
    // The statistics of the row's test are those of its title.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect cell = view->visualRect(view->model()->index(0, Journal::Test));
    // The click selects the newest row, the changed attempt. The dialog's title must use the plain
    // title, not the marked one.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    w.findChild<QPushButton *>("StatisticsButton")->click();
    QDialog *statistics = nullptr;
    // The assignment inside QTRY_VERIFY is retried until the dialog exists as a child of the
    // window.
    QTRY_VERIFY((statistics = w.findChild<QDialog *>("StatisticsDialog")));
    QCOMPARE(statistics->windowTitle(), QStringLiteral("Статистика: Столицы"));
    statistics->close();
}

void TstJournalWindow::openedFromTheMenuAndTheCommandLine()
{
    Fixture f;
    QTemporaryDir lockDir;
    SingleInstance first(lockDir.path());
    SpoolInForce spool;
    // The first start takes the single-instance lock and returns the editor window.
    const std::unique_ptr<TForm1> form = startEditor(first, {"quivara-builder"}, spool);
    QVERIFY(form);
    form->show();
    // The journal item is the last action of the menu found by its object name. Triggering it
    // opens a journal window as a child of the editor.
    const QList<QAction *> items = form->findChild<QMenu *>("N1")->actions();
    QCOMPARE(items.last()->text(), QStringLiteral("Журнал результатов..."));
    items.last()->trigger();
    auto *view = form->findChild<JournalWindow *>("JournalWindow");
    QVERIFY(view && view->isVisible());
    view->close();

    // A second start with --journal opens the running editor's journal and nothing else.
    SingleInstance second(lockDir.path());
    // The second start finds the lock taken and returns no window. The editor already running
    // shows its journal window again, with the fixture's three rows.
    QVERIFY(!startEditor(second, {"quivara-builder", "--journal"}, spool));
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->findChild<QTableView *>("Attempts")->model()->rowCount(), 3);
}

// QTEST_MAIN builds a full QApplication, which these widget tests need, unlike the two GUI-less
// test files.
QTEST_MAIN(TstJournalWindow)
#include "tst_journalwindow.moc"
