/*
 * Tests TestRun, which takes a student through a test. loadTest fills sections (in the order
 * shown) and answers; pick, next and back move through the questions and record answers; finish
 * and timeUp end the run with a Finish holding the message, the review and the journal Attempt.
 * view() exposes the texts and flags the window shows, and the tests read it after each step.
 * setSeed and setClock inject a fixed random seed and a fake millisecond clock, which makes
 * shuffles and timing reproducible. Some tests rewrite the file through ProfileFile during a run
 * to show that question text is read again each time a question is shown.
 */
#include "cp1251.h"
#include "testfiles.h"
#include "testrun.h"
#include "version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TstTestRun : public QObject
{
    Q_OBJECT
private slots:
    void attemptForTheJournal_data();
    void attemptForTheJournal();
    void startState();
    void loadShowsFirstQuestion();
    void missingFileChangesNothing_data();
    void missingFileChangesNothing();
    void testWithoutQuestions();
    void emptyTestDuringRunReturnsToStart();
    void optionsAsShown();
    void pickStoresShownText();
    void pickingTheSelectedOptionIsNoPick();
    void answersKeptWhileMoving();
    void returningSelectsFirstCaseInsensitiveMatch();
    void finishRuleWithoutAllowFinish();
    void finishRuleWithAllowFinish();
    void questionWithoutOptionsBlocksFinish();
    void singleQuestion();
    void fileChangesShowAtNextQuestion();
    void finishReturnsToStart();
    void secondTestStartsAfresh();
    void shuffledQuestionsTakeEveryPlace();
    void shuffledOptions();
    void timeLeft_data();
    void timeLeft();
    void timeUpFinishesWithoutAllowFinish();
    void nameBeforeFirstQuestion();
    void gradeEndsTheResult_data();
    void gradeEndsTheResult();
    void reviewInOrderShown();
    void reviewText_data();
    void reviewText();
};

namespace {

// A test of four questions, each with its correct option first, and the
// settings given.
QString writeTaking(const QTemporaryDir &dir, const QString &settings)
{
    // LastQ=3 gives sections Q0 to Q3. The extra settings go inside [Test], before the first
    // question section.
    QString text = QStringLiteral("[Test]\r\nTestName=Проба\r\nLastQ=3\r\n") + settings;
    for (int n = 0; n < 4; ++n) {
        // A0 carries the "*" mark, so the correct option is always first in the file. The number n
        // in each text ties an option to its question.
        text += QStringLiteral("[Q%1]\r\nQLabel=Вопрос %1\r\nLastA=2\r\n"
                               "A0=*верно %1\r\nA1=неверно %1\r\nA2=тоже неверно %1\r\n")
                        .arg(n);
    }
    const QString path = dir.filePath(QStringLiteral("taking.quivara"));
    // Written as CP1251 bytes, the same encoding the fixtures use.
    writeFile(path, Cp1251::encode(text));
    return path;
}

} // namespace

void TstTestRun::startState()
{
    const TestRun run;
    QVERIFY(!run.view().questionViewVisible);
    QVERIFY(run.view().startButtonVisible);
    QVERIFY(run.view().openTestEnabled);
    QVERIFY(!run.view().finishEnabled);
    // Before any test is loaded, the counter shows no numbers and only the start controls are
    // active.
    QCOMPARE(run.view().counter, QStringLiteral("Вопрос:"));
}

void TstTestRun::loadShowsFirstQuestion()
{
    TestRun run;
    // An empty message means success. The title suffix is " - " plus the test name, and selected
    // is -1 while the question has no answer.
    QCOMPARE(run.loadTest(dataPath("capitals.quivara")).message, QString());
    const RunView &v = run.view();
    QCOMPARE(run.sections(), (QStringList{"Q0", "Q1"}));
    QCOMPARE(run.answers(), (QStringList{"", ""}));
    QCOMPARE(v.titleSuffix, QStringLiteral(" - Столицы"));
    QCOMPARE(v.counter, QStringLiteral("Вопрос 1 из 2:"));
    QCOMPARE(v.questionText, QStringLiteral("Столица Франции?"));
    QCOMPARE(v.options, (QStringList{"Лион", "Париж", "Марсель"}));
    QCOMPARE(v.selected, -1);
    QVERIFY(!v.backEnabled);
    QVERIFY(v.nextEnabled);
    QVERIFY(!v.finishEnabled);
    QVERIFY(v.questionViewVisible);
    QVERIFY(!v.startButtonVisible);
    QVERIFY(!v.openTestEnabled); // DisableOpenTest=1
}

void TstTestRun::missingFileChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no-such-file") << "no/such/file.quivara";
    // Both a path that does not exist and a directory produce the same "does not exist" message.
    // The running test, its answers and its view stay as they were.
    QTest::newRow("directory") << QDir::tempPath();
}

void TstTestRun::missingFileChangesNothing()
{
    QFETCH(QString, path);
    TestRun run;
    QVERIFY(run.loadTest(dataPath("capitals.quivara")).ok);
    run.pick(1);
    QCOMPARE(run.loadTest(path).message, QStringLiteral("Файл \"%1\" не существует!").arg(path));
    QCOMPARE(run.sections(), (QStringList{"Q0", "Q1"}));
    // "Париж " ends in a blank, which is how the stored answer of a correct pick is told from a
    // wrong one, such as "Милан" in answersKeptWhileMoving.
    QCOMPARE(run.answers(), (QStringList{"Париж ", ""}));
    QCOMPARE(run.view().titleSuffix, QStringLiteral(" - Столицы"));
    QVERIFY(run.view().questionViewVisible);
}

void TstTestRun::testWithoutQuestions()
{
    TestRun run;
    // The refusal message names the author from the settings. The title suffix is still updated,
    // while the window stays at its start state.
    QCOMPARE(run.loadTest(dataPath("no_questions.quivara")).message,
             QStringLiteral("В этом тесте нет тестовых заданий!\r\n\r\n"
                            "Обратитесь к составителю этого теста (Петров) "
                            "и спросите, что он имел этим ввиду."));
    QCOMPARE(run.view().titleSuffix, QStringLiteral(" - Пустой"));
    QVERIFY(run.sections().isEmpty());
    QVERIFY(!run.view().questionViewVisible);
    QVERIFY(run.view().startButtonVisible);
}

void TstTestRun::emptyTestDuringRunReturnsToStart()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("three_questions.quivara")).ok);
    run.pick(0);
    // Unlike a missing file, a test without questions does replace the running one and returns the
    // window to its start.
    QVERIFY(!run.loadTest(dataPath("no_questions.quivara")).ok);
    const RunView v = run.view();
    QVERIFY(!v.questionViewVisible);
    QVERIFY(v.startButtonVisible);
    QVERIFY(v.openTestEnabled);
    QVERIFY(!v.finishEnabled && !v.nextEnabled && !v.backEnabled);
    // Nothing acts on the emptied lists.
    run.pick(1);
    run.next();
    run.back();
    QVERIFY(run.answers().isEmpty());
}

void TstTestRun::optionsAsShown()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("options.quivara")).ok);
    // The "¶" in the stored question text is shown as a line break.
    QCOMPARE(run.view().questionText, QStringLiteral("Первая строка\nВторая строка"));
    // Quoted trailing blanks go; a correct option is shown without its mark,
    // and nothing on screen tells it from a wrong one; "*" alone is an empty
    // correct option; an empty option is not shown; keys above LastA are
    // ignored.
    QCOMPARE(run.view().options, (QStringList{"Лион", "Париж", "Рим", "Рим", "", "Конец"}));
    // Scored as before: the correct "Рим" is the fourth.
    run.pick(3);
    // The two "Рим" options look alike on screen, and only the one at index 3 is scored as
    // correct.
    QVERIFY(TestLayout::isCorrectAnswer(run.answers().first()));
    run.pick(2);
    QVERIFY(!TestLayout::isCorrectAnswer(run.answers().first()));
}

void TstTestRun::pickStoresShownText()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("options.quivara")).ok);
    run.pick(2);
    QCOMPARE(run.answers(), QStringList{"Рим"});
    QVERIFY(!TestLayout::isCorrectAnswer(run.answers().first()));
    run.pick(3);
    QCOMPARE(run.answers(), QStringList{"Рим "});
    QVERIFY(TestLayout::isCorrectAnswer(run.answers().first()));
    QCOMPARE(run.view().selected, 3);
    // An index past the end of the list is ignored and leaves the selection as it was.
    run.pick(99);
    QCOMPARE(run.view().selected, 3);
}

void TstTestRun::pickingTheSelectedOptionIsNoPick()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("three_questions.quivara")).ok);
    // pick returns true only when the selection changes. Picking the selected option again returns
    // false and leaves the stored answer untouched.
    QVERIFY(run.pick(0));
    QCOMPARE(run.view().selected, 0);
    QVERIFY(!run.pick(0));
    QCOMPARE(run.answers().first(), QStringLiteral("да "));
    QVERIFY(run.pick(1)); // another option is a pick again
    QVERIFY(!run.pick(1));
}

void TstTestRun::answersKeptWhileMoving()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("capitals.quivara")).ok);
    run.pick(1);
    run.next();
    QCOMPARE(run.current(), 1);
    // A question without an answer shows no selection. On the last question, next is disabled and
    // calling it does nothing.
    QCOMPARE(run.view().selected, -1);
    QVERIFY(run.view().backEnabled);
    QVERIFY(!run.view().nextEnabled);
    run.pick(1);
    run.next(); // not offered on the last question
    QCOMPARE(run.current(), 1);
    run.back();
    QCOMPARE(run.current(), 0);
    // Going back restores the selection from the stored answer.
    QCOMPARE(run.view().selected, 1);
    QCOMPARE(run.answers(), (QStringList{"Париж ", "Милан"}));
}

void TstTestRun::returningSelectsFirstCaseInsensitiveMatch()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("three_questions.quivara")).ok);
    run.next();
    QCOMPARE(run.view().options, (QStringList{"Да", "да"}));
    run.pick(1);
    run.back();
    run.next();
    // "да " differs from "Да" in more than case (the blank), so it is found again.
    QCOMPARE(run.view().selected, 1);

    // Make both options differ only in case: the first in list order wins and
    // its text becomes the answer.
    QTemporaryDir dir;
    const QString path = copyOf(dir, "three_questions.quivara");
    QVERIFY(run.loadTest(path).ok);
    run.next();
    run.pick(1);
    ProfileFile file(path);
    // After the rewrite, A0 of Q1 is the correct "*ДА". The stored "да " now matches it ignoring
    // case, and it comes first in the list.
    QVERIFY(file.writeString("Q1", "A0", "*ДА").ok);
    run.back();
    run.next();
    QCOMPARE(run.view().options, (QStringList{"ДА", "да"}));
    QCOMPARE(run.view().selected, 0);
    QCOMPARE(run.answers()[1], QStringLiteral("ДА "));
}

void TstTestRun::finishRuleWithoutAllowFinish()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("three_questions.quivara")).ok);
    run.pick(0);
    // Without AllowFinish, finish is enabled only once every question has an answer. It stays
    // disabled here until the last unanswered question gets one.
    QVERIFY(!run.view().finishEnabled);
    run.next();
    run.next();
    run.pick(1);
    QVERIFY(!run.view().finishEnabled);
    run.back();
    QVERIFY(!run.view().finishEnabled);
    run.pick(0);
    QVERIFY(run.view().finishEnabled);
    // Stays enabled while moving, as every answer is kept.
    run.back();
    QVERIFY(run.view().finishEnabled);
    run.next();
    run.next();
    QVERIFY(run.view().finishEnabled);
}

void TstTestRun::finishRuleWithAllowFinish()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "three_questions.quivara");
    // AllowFinish is set in a copy of the file. Finish is then enabled at once, and finishing with
    // no answers reports 0 answers and 0%.
    QVERIFY(ProfileFile(path).writeBool("Test", "AllowFinish", true).ok);
    TestRun run;
    QVERIFY(run.loadTest(path).ok);
    QVERIFY(run.view().finishEnabled);
    const TestRun::Finish finish = run.finish();
    QVERIFY(finish.message.contains(QStringLiteral("Дано ответов: 0 (0%)")));
}

void TstTestRun::questionWithoutOptionsBlocksFinish()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    // LastA=-1 leaves Q1 without options, so pick(0) there is ignored. The question stays
    // unanswered, which keeps finish disabled.
    QVERIFY(ProfileFile(path).writeInteger("Q1", "LastA", -1).ok);
    TestRun run;
    QVERIFY(run.loadTest(path).ok);
    run.pick(0);
    run.next();
    QVERIFY(run.view().options.isEmpty());
    run.pick(0);
    QVERIFY(!run.view().finishEnabled);
}

void TstTestRun::singleQuestion()
{
    TestRun run;
    // no_last_q holds a single question with no options, so both moves are disabled.
    QVERIFY(run.loadTest(dataPath("no_last_q.quivara")).ok);
    QCOMPARE(run.view().counter, QStringLiteral("Вопрос 1 из 1:"));
    QVERIFY(!run.view().backEnabled);
    QVERIFY(!run.view().nextEnabled);
    QVERIFY(run.view().options.isEmpty());
}

void TstTestRun::fileChangesShowAtNextQuestion()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    TestRun run;
    QVERIFY(run.loadTest(path).ok);
    ProfileFile file(path);
    // The label is changed after loading, and the next question shown reads it from the file.
    QVERIFY(file.writeString("Q1", "QLabel", "Столица Германии?").ok);
    run.next();
    QCOMPARE(run.view().questionText, QStringLiteral("Столица Германии?"));

    // A vanished section shows an empty question; a vanished file likewise.
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is cut down so that only Q0 remains. Q1 then shows nothing, and going back to Q0
    // reads its new text "x".
    raw.write("[Test]\r\nLastQ=1\r\n[Q0]\r\nQLabel=x\r\n");
    raw.close();
    run.next();
    run.back();
    QCOMPARE(run.view().questionText, QStringLiteral("x"));
    QVERIFY(QFile::remove(path));
    run.next();
    // With the file removed, the question shows an empty text and no options. The section list is
    // kept from loading.
    QCOMPARE(run.view().questionText, QString());
    QVERIFY(run.view().options.isEmpty());
    QCOMPARE(run.sections(), (QStringList{"Q0", "Q1"}));
}

void TstTestRun::finishReturnsToStart()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("capitals.quivara")).ok);
    run.pick(1);
    run.next();
    run.pick(1);
    QVERIFY(run.view().finishEnabled);
    const TestRun::Finish finish = run.finish();
    // Index 1 on Q0 is the correct "Париж" and index 1 on Q1 is a wrong option, so 2 of 2 are
    // answered and 1 of 2 (50%) is correct. exitProgram is false because the capitals fixture
    // turns ExitOnComplete off.
    QCOMPARE(finish.message,
             QStringLiteral("Тест завершен!\r\n\r\nВсего вопросов: 2\r\nДано ответов: 2 (100%)\r\n"
                            "Правильных ответов: 1 (50%)"));
    QCOMPARE(finish.exitProgram, false);
    QVERIFY(!run.view().questionViewVisible);
    QVERIFY(run.view().startButtonVisible);
    QVERIFY(run.view().openTestEnabled);
    QCOMPARE(run.view().titleSuffix, QStringLiteral(" - Столицы"));
}

void TstTestRun::secondTestStartsAfresh()
{
    TestRun run;
    QVERIFY(run.loadTest(dataPath("capitals.quivara")).ok);
    run.pick(0);
    run.next();
    run.pick(0);
    QVERIFY(run.view().finishEnabled);
    run.finish();
    // Loading a second test after finishing resets the answers, the position and the finish rule.
    QVERIFY(run.loadTest(dataPath("three_questions.quivara")).ok);
    QVERIFY(!run.view().finishEnabled);
    QVERIFY(run.view().openTestEnabled); // DisableOpenTest=0
    QCOMPARE(run.answers(), (QStringList{"", "", ""}));
    QCOMPARE(run.current(), 0);
}

void TstTestRun::shuffledQuestionsTakeEveryPlace()
{
    QTemporaryDir dir;
    const QString path = writeTaking(dir, "ShuffleQuestions=1\r\n");
    TestRun run;
    // The same TestRun is reloaded many times with one seed. Each load draws a new order, and the
    // seed makes the whole sequence reproducible.
    run.setSeed(12345);
    const QStringList fileOrder{"Q0", "Q1", "Q2", "Q3"};
    // Counted: how often question q came at place p.
    int seen[4][4] = {};
    const int runs = 2400;
    for (int i = 0; i < runs; ++i) {
        QVERIFY(run.loadTest(path).ok);
        QStringList order = run.sections();
        // The counter counts in the order shown.
        QCOMPARE(run.view().counter, QStringLiteral("Вопрос 1 из 4:"));
        // Section "Qn" holds "Вопрос n", so the text of the first question shown must match the
        // first entry of the shuffled order.
        QCOMPARE(run.view().questionText, QStringLiteral("Вопрос ") + order[0].mid(1));
        for (int place = 0; place < 4; ++place)
            ++seen[order[place].mid(1).toInt()][place];
        std::sort(order.begin(), order.end());
        QCOMPARE(order, fileOrder); // none lost, none twice
    }
    for (int q = 0; q < 4; ++q) {
        for (int place = 0; place < 4; ++place) {
            // 600 expected; the bounds are over six standard deviations wide.
            QVERIFY2(seen[q][place] > 480 && seen[q][place] < 720,
                     qPrintable(QStringLiteral("question %1 came %2 times at place %3")
                                        .arg(q)
                                        .arg(seen[q][place])
                                        .arg(place)));
        }
    }
    // Without the key, the file's order.
    const QString plain = writeTaking(dir, QString());
    QVERIFY(run.loadTest(plain).ok);
    // Without ShuffleQuestions, the file's order is kept even though a seed is set.
    QCOMPARE(run.sections(), fileOrder);
}

void TstTestRun::shuffledOptions()
{
    QTemporaryDir dir;
    QString path = writeTaking(dir, "ShuffleAnswers=1\r\n");
    // The second question keeps its options' order.
    QByteArray bytes = fileContents(path);
    // Shuffle=0 is placed in Q1's section, after its last option, to override ShuffleAnswers for
    // that question only.
    bytes.replace(Cp1251::encode("A2=тоже неверно 1\r\n"),
                  Cp1251::encode("A2=тоже неверно 1\r\nShuffle=0\r\n"));
    writeFile(path, bytes);
    const QStringList fileOrder{"верно 0", "неверно 0", "тоже неверно 0"};
    TestRun run;
    run.setSeed(7);
    QSet<QString> orders;
    for (int i = 0; i < 300; ++i) {
        // Each load must show a permutation of Q0's three options. The set collects the distinct
        // orders, and all 3! = 6 of them must appear over 300 loads.
        QVERIFY(run.loadTest(path).ok);
        const QStringList shown = run.view().options;
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        QStringList expected = fileOrder;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
        orders.insert(shown.join(u'|'));
        // Drawn once per run: going on and back shows the same order.
        run.next();
        QCOMPARE(run.view().options,
                 (QStringList{"верно 1", "неверно 1", "тоже неверно 1"})); // Shuffle=0
        run.back();
        QCOMPARE(run.view().options, shown);
    }
    QCOMPARE(orders.size(), 6); // every order of three came

    // The answer is the option's text, wherever it stands.
    QVERIFY(run.loadTest(path).ok);
    // The correct option is found by its text wherever it landed. The stored answer gains the
    // correct answer's trailing blank, and 1 correct of 4 questions gives 25%.
    run.pick(int(run.view().options.indexOf("верно 0")));
    QCOMPARE(run.answers().first(), QStringLiteral("верно 0 "));
    QVERIFY(run.finish().message.contains(QStringLiteral("Правильных ответов: 1 (25%)")));
}

void TstTestRun::timeLeft_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    // Remaining time is rounded up to whole seconds. It is shown as M:SS under an hour and as
    // H:MM:SS from an hour up, and it turns red from 60000 ms left. With 10 minutes, 539000 ms
    // gone leaves 61000 ms, shown as "1:01" and not red, while 540000 ms leaves 60000 ms, shown as
    // "1:00" and red.
    QTest::newRow("a minute, at the start") << 1 << qint64(0) << "Осталось: 1:00" << true;
    QTest::newRow("rounded up") << 1 << qint64(500) << "Осталось: 1:00" << true;
    QTest::newRow("a second gone") << 1 << qint64(1000) << "Осталось: 0:59" << true;
    QTest::newRow("the last millisecond") << 1 << qint64(59999) << "Осталось: 0:01" << true;
    QTest::newRow("ten minutes") << 10 << qint64(0) << "Осталось: 10:00" << false;
    QTest::newRow("just over a minute left") << 10 << qint64(539000) << "Осталось: 1:01" << false;
    QTest::newRow("a minute left") << 10 << qint64(540000) << "Осталось: 1:00" << true;
    QTest::newRow("an hour and a half") << 90 << qint64(0) << "Осталось: 1:30:00" << false;
    // 5400000 - (1800000 - 999) leaves 3600999 ms, which rounds up to 3601 s and shows as
    // "1:00:01". At 1800001 ms gone, 3599999 ms rounds up to exactly an hour.
    QTest::newRow("an hour, rounded up")
            << 90 << qint64(1800000 - 999) << "Осталось: 1:00:01" << false;
    QTest::newRow("under an hour") << 90 << qint64(1800001) << "Осталось: 1:00:00" << false;
    QTest::newRow("59:59") << 90 << qint64(1801000) << "Осталось: 59:59" << false;
    QTest::newRow("a day") << 1440 << qint64(0) << "Осталось: 24:00:00" << false;
}

void TstTestRun::timeLeft()
{
    QFETCH(int, minutes);
    QFETCH(qint64, elapsed);
    QTemporaryDir dir;
    const QString path = writeTaking(dir, QStringLiteral("TimeLimit=%1\r\n").arg(minutes));
    qint64 now = 1000000; // any monotonic start
    TestRun run;
    // The lambda captures now by reference, so moving now moves the run's clock.
    run.setClock([&] { return now; });
    QVERIFY(run.loadTest(path).ok);
    now += elapsed;
    // updateClock returns false while time remains.
    QVERIFY(!run.updateClock());
    QTEST(run.view().timeLeft, "shown");
    QTEST(run.view().timeRunningOut, "red");
}

void TstTestRun::timeUpFinishesWithoutAllowFinish()
{
    QTemporaryDir dir;
    const QString path = writeTaking(dir, "TimeLimit=2\r\nAllowFinish=0\r\n");
    qint64 now = 0;
    TestRun run;
    run.setClock([&] { return now; });
    QVERIFY(run.loadTest(path).ok);
    run.pick(0);
    QVERIFY(!run.view().finishEnabled); // three questions are unanswered
    // At 119999 ms of a two-minute limit, 1 ms is left, which rounds up to 0:01. One millisecond
    // later updateClock returns true for the first time.
    now = 2 * 60 * 1000 - 1;
    QVERIFY(!run.updateClock());
    QCOMPARE(run.view().timeLeft, QStringLiteral("Осталось: 0:01"));
    now += 1;
    QVERIFY(run.updateClock());
    QCOMPARE(run.view().timeLeft, QStringLiteral("Осталось: 0:00"));
    // timeUp finishes the run even though finish is disabled, because three questions are still
    // unanswered.
    const TestRun::Finish f = run.timeUp();
    QVERIFY(f.timeUp);
    QVERIFY(f.message.contains(QStringLiteral("Дано ответов: 1 (25%)")));
    QVERIFY(!run.view().questionViewVisible);
    QCOMPARE(run.view().timeLeft, QString());
    // Over, the clock says nothing more.
    now += 60000;
    // Once the run is over, updateClock keeps returning false.
    QVERIFY(!run.updateClock());

    // Untimed tests show no time, however long.
    QVERIFY(run.loadTest(writeTaking(dir, QString())).ok);
    // Ten days pass on an untimed test without updateClock reporting anything.
    now += 10LL * 24 * 3600 * 1000;
    QVERIFY(!run.updateClock());
    QCOMPARE(run.view().timeLeft, QString());
}

void TstTestRun::nameBeforeFirstQuestion()
{
    QTemporaryDir dir;
    const QString path = writeTaking(dir, "AskName=1\r\nTimeLimit=1\r\n");
    qint64 now = 0;
    TestRun run;
    run.setClock([&] { return now; });
    QVERIFY(run.loadTest(path).ok);
    // AskName holds the run before its first question: the question view is hidden and no time is
    // shown.
    QVERIFY(run.awaitsName());
    QVERIFY(!run.view().questionViewVisible);
    QCOMPARE(run.view().timeLeft, QString());
    // Empty names and names made only of whitespace are refused, and the run goes on waiting.
    QVERIFY(!run.giveName(QString()));
    QVERIFY(!run.giveName(QStringLiteral(" \t ")));
    QVERIFY(run.awaitsName());
    // The clock starts with the first question, after the name.
    now = 30000;
    // The name is trimmed and added to the title suffix. The clock starts only now, so the full
    // 60000 ms remain even though 30000 ms passed on the clock.
    QVERIFY(run.giveName(QStringLiteral(" Иванова Анна ")));
    QCOMPARE(run.studentName(), QStringLiteral("Иванова Анна"));
    QCOMPARE(run.view().titleSuffix, QStringLiteral(" - Проба - Иванова Анна"));
    QVERIFY(run.view().questionViewVisible);
    QCOMPARE(run.view().counter, QStringLiteral("Вопрос 1 из 4:"));
    QCOMPARE(run.remaining(), qint64(60000));

    // Refused, the window returns to its start.
    QVERIFY(run.loadTest(path).ok);
    // Reloading clears the previous name. refuseName then returns the window to its start instead
    // of showing questions.
    QCOMPARE(run.studentName(), QString());
    run.refuseName();
    QVERIFY(!run.awaitsName());
    QVERIFY(run.view().startButtonVisible);
    QVERIFY(run.view().openTestEnabled);
    QVERIFY(!run.view().questionViewVisible);
}

void TstTestRun::gradeEndsTheResult_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("ending");
    // Two of four correct is 50%. With thresholds 90, 50 and 25 that reaches grade 4, because 50
    // is inclusive, and the grade line comes last.
    QTest::newRow("shown") << "ShowResult=1\r\nGrade5=90\r\nGrade4=50\r\nGrade3=25\r\n"
                           << "Правильных ответов: 2 (50%)\r\nОценка: 4";
    QTest::newRow("without grades") << "ShowResult=1\r\n"
                                    << "Правильных ответов: 2 (50%)";
    // With ShowResult=0 the message is only the completion text, even when grades are set.
    QTest::newRow("without the result") << "ShowResult=0\r\nGrade5=90\r\nGrade4=50\r\nGrade3=25\r\n"
                                        << "Тест завершен!";
}

void TstTestRun::gradeEndsTheResult()
{
    QFETCH(QString, settings);
    QTemporaryDir dir;
    TestRun run;
    QVERIFY(run.loadTest(writeTaking(dir, settings)).ok);
    // indexOf compares whole strings, so "верно 0" finds the correct option and not "неверно 0".
    run.pick(int(run.view().options.indexOf("верно 0")));
    run.next();
    run.pick(int(run.view().options.indexOf("верно 1")));
    QFETCH(QString, ending);
    const QString message = run.finish().message;
    QVERIFY2(message.endsWith(ending), qPrintable(message));
    QCOMPARE(message.contains(QStringLiteral("Оценка")), ending.contains(QStringLiteral("Оценка")));
}

void TstTestRun::reviewInOrderShown()
{
    QTemporaryDir dir;
    // Review=2 is WithCorrectOptions. With questions shuffled, the review must follow the order
    // shown and not the file's order.
    const QString path = writeTaking(dir, "ShuffleQuestions=1\r\nReview=2\r\n");
    TestRun run;
    run.setSeed(99);
    QVERIFY(run.loadTest(path).ok);
    const QStringList order = run.sections();
    run.pick(int(run.view().options.indexOf("неверно " + order[0].mid(1))));
    run.next();
    run.pick(int(run.view().options.indexOf("верно " + order[1].mid(1))));
    const TestRun::Finish f = run.finish();
    QCOMPARE(f.reviewLevel, RunOptions::WithCorrectOptions);
    QCOMPARE(f.review.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const ReviewItem &item = f.review[i];
        const QString n = order[i].mid(1);
        QCOMPARE(item.number, i + 1);
        QCOMPARE(item.question, QStringLiteral("Вопрос ") + n);
        // A question left unanswered gives a null answer. correctOptions holds the correct texts
        // without their mark.
        QCOMPARE(item.answer, i == 0 ? "неверно " + n : i == 1 ? "верно " + n : QString());
        QCOMPARE(item.correct, i == 1);
        QCOMPARE(item.correctOptions, QStringList{"верно " + n});
    }
    // Without the key, no review.
    QVERIFY(run.loadTest(writeTaking(dir, QString())).ok);
    // Without the Review key, finish returns no review items.
    QVERIFY(run.finish().review.isEmpty());
}

void TstTestRun::reviewText_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    // Each item is its number and question, then the answer with its verdict, or "нет ответа" when
    // there is none. Items are separated by a blank line, with no break after the last one. Line
    // breaks inside the question are kept.
    QTest::newRow("the student's answers")
            << 1
            << "1. Столица Франции?\nОтвет: Лион — неверно\n\n"
               "2. Столица\nИспании?\nОтвет: нет ответа — неверно\n\n"
               "3. Чётные числа?\nОтвет: 2 — верно";
    // Level 2 adds the correct options. "Правильный ответ" is used for one and "Правильные ответы"
    // for several, which are joined by "; ".
    QTest::newRow("and the correct options")
            << 2
            << "1. Столица Франции?\nОтвет: Лион — неверно\nПравильный ответ: Париж\n\n"
               "2. Столица\nИспании?\nОтвет: нет ответа — неверно\nПравильный ответ: Мадрид\n\n"
               "3. Чётные числа?\nОтвет: 2 — верно\nПравильные ответы: 2; 4";
}

void TstTestRun::reviewText()
{
    QFETCH(int, level);
    // Aggregate order: number, question, answer, correct, correctOptions. The second item has a
    // null answer.
    const QList<ReviewItem> items{
            {1, "Столица Франции?", "Лион", false, {"Париж"}},
            {2, "Столица\nИспании?", QString(), false, {"Мадрид"}},
            {3, "Чётные числа?", "2", true, {"2", "4"}},
    };
    // The global scope qualifier is needed because the slot named reviewText hides the free
    // function inside the class.
    QTEST(::reviewText(items, RunOptions::Review(level)), "text");
}

void TstTestRun::attemptForTheJournal_data()
{
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<bool>("shuffled");
    // One row ends the run through finish and the other through timeUp with shuffled questions.
    // Both must give the same attempt apart from the ended field.
    QTest::newRow("finished by the student") << false << false;
    QTest::newRow("the time ran out, questions shuffled") << true << true;
}

void TstTestRun::attemptForTheJournal()
{
    QFETCH(bool, byTime);
    QFETCH(bool, shuffled);
    QTemporaryDir dir;
    const QString path = writeTaking(dir,
                                     QStringLiteral("TimeLimit=5\r\nAllowFinish=1\r\n"
                                                    "Grade5=90\r\nGrade4=70\r\nGrade3=50\r\n")
                                             + (shuffled ? "ShuffleQuestions=1\r\n" : ""));
    qint64 now = 1000;
    TestRun run;
    run.setSeed(7);
    run.setClock([&] { return now; });
    QVERIFY(run.loadTest(path).ok);
    const QStringList shown = run.sections();
    // Options are not shuffled, so index 0 is always the correct option and index 1 a wrong one,
    // on whichever question is shown.
    run.pick(0); // correct
    run.next();
    run.pick(1); // wrong
    run.next();
    run.pick(0); // correct; the last question is left
    // 125999 ms pass, and the attempt must record 125 seconds, so part-seconds are dropped rather
    // than rounded.
    now += 125 * 1000 + 999;
    const TestRun::Finish f = byTime ? run.timeUp() : run.finish();
    const Attempt &a = f.attempt;
    QCOMPARE(a.id.size(), 36);
    QCOMPARE(a.testTitle, QStringLiteral("Проба"));
    QCOMPARE(a.testFile, QFileInfo(path).absoluteFilePath());
    // The hash is the lowercase hex SHA-256 of the file's bytes as they stand on disk.
    QCOMPARE(a.testSha256,
             QString::fromLatin1(
                     QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256)
                             .toHex()));
    QCOMPARE(a.student, QString()); // no name asked
    QCOMPARE(a.seconds, 125);
    QCOMPARE(a.timeLimit, 5);
    QCOMPARE(a.questions, 4);
    QCOMPARE(a.answered, 3);
    QCOMPARE(a.correct, 2);
    // 2 correct of 4 questions is 50%, which exactly meets the grade 3 threshold of 50.
    QCOMPARE(a.percent, 50);
    QCOMPARE(a.grade, 3);
    QCOMPARE(a.ended, byTime ? QStringLiteral("time") : QStringLiteral("student"));
    QCOMPARE(a.version, QStringLiteral(QUIVARA_VERSION));
    QVERIFY(a.started.isValid() && a.finished >= a.started);
    QCOMPARE(a.answers.size(), 4);
    // Answers follow the order shown, and each records the section it came from.
    for (int i = 0; i < 4; ++i) { // in the order shown
        QCOMPARE(a.answers[i].section, shown[i]);
        QCOMPARE(a.answers[i].question, QStringLiteral("Вопрос ") + shown[i].mid(1));
    }
    QCOMPARE(a.answers[0].answer, QStringLiteral("верно ") + shown[0].mid(1));
    QVERIFY(a.answers[0].correct);
    QCOMPARE(a.answers[1].answer, QStringLiteral("неверно ") + shown[1].mid(1));
    QVERIFY(!a.answers[1].correct);
    // The question left unanswered has a null answer and is not counted as correct.
    QVERIFY(a.answers[3].answer.isNull());
    QVERIFY(!a.answers[3].correct);
}
// A core application object is enough, since TestRun is driven without windows.
QTEST_GUILESS_MAIN(TstTestRun)
#include "tst_testrun.moc"
