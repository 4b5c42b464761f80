#include "attempt.h"
#include "journalsamples.h"

#include <QTest>

#include <ctime>

namespace {

// Every field set, each to a value of its own.
Attempt everyField()
{
    Attempt a;
    a.id = "id-1";
    a.testTitle = "Реки";
    a.testFile = "/т/реки.quivara";
    a.testSha256 = "s1";
    a.testChanges = {"s2", "s3"};
    a.testAuthor = "Автор";
    a.student = "Ученик";
    a.computer = "пк";
    a.account = "уч";
    a.started = QDateTime(QDate(2026, 11, 3), QTime(10, 15, 7), Qt::UTC);
    a.finished = QDateTime(QDate(2026, 11, 3), QTime(10, 27, 41), Qt::UTC);
    a.seconds = 754;
    a.timeLimit = 15;
    a.questions = 3;
    a.answered = 2;
    a.correct = 1;
    a.percent = 33;
    a.grade = 2;
    a.ended = "time";
    a.version = "0.1.7";
    a.answers = {{"Q2", "Вопрос?", "Да", true}, {"Q0", "Другой?", {}, false}};
    return a;
}

const QByteArray EveryFieldJson
        = R"({"account":"уч","answered":2,"answers":[{"answer":"Да","correct":true,)"
          R"("question":"Вопрос?","section":"Q2"},{"answer":null,"correct":false,)"
          R"("question":"Другой?","section":"Q0"}],"computer":"пк","correct":1,)"
          R"("ended":"time","finished":"2026-11-03T10:27:41Z","grade":2,"id":"id-1",)"
          R"("percent":33,"questions":3,"seconds":754,"started":"2026-11-03T10:15:07Z",)"
          R"("student":"Ученик","testAuthor":"Автор","testChanges":["s2","s3"],)"
          R"("testFile":"/т/реки.quivara","testSha256":"s1","testTitle":"Реки",)"
          R"("timeLimit":15,"version":"0.1.7"})";

} // namespace

class TstAttempt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void jsonHoldsEveryField();
    void jsonGivesEveryField();
    void jsonThatIsNoAttempt_data();
    void jsonThatIsNoAttempt();
    void numbersOnlyWholeAndInRange_data();
    void numbersOnlyWholeAndInRange();
    void figures_data();
    void figures();
};

void TstAttempt::initTestCase()
{
    // The figures show the local time: the zone is pinned.
    qputenv("TZ", "UTC");
    tzset();
}

void TstAttempt::jsonHoldsEveryField()
{
    QCOMPARE(everyField().toJson(), EveryFieldJson);
}

void TstAttempt::jsonGivesEveryField()
{
    const std::optional<Attempt> a = Attempt::fromJson(EveryFieldJson);
    QVERIFY(a);
    QCOMPARE(a->id, "id-1");
    QCOMPARE(a->testTitle, "Реки");
    QCOMPARE(a->testFile, "/т/реки.quivara");
    QCOMPARE(a->testSha256, "s1");
    QCOMPARE(a->testChanges, QStringList({"s2", "s3"}));
    QCOMPARE(a->testAuthor, "Автор");
    QCOMPARE(a->student, "Ученик");
    QCOMPARE(a->computer, "пк");
    QCOMPARE(a->account, "уч");
    QCOMPARE(a->started, QDateTime(QDate(2026, 11, 3), QTime(10, 15, 7), Qt::UTC));
    QCOMPARE(a->finished, QDateTime(QDate(2026, 11, 3), QTime(10, 27, 41), Qt::UTC));
    QCOMPARE(a->seconds, 754);
    QCOMPARE(a->timeLimit, 15);
    QCOMPARE(a->questions, 3);
    QCOMPARE(a->answered, 2);
    QCOMPARE(a->correct, 1);
    QCOMPARE(a->percent, 33);
    QCOMPARE(a->grade, 2);
    QCOMPARE(a->ended, "time");
    QCOMPARE(a->version, "0.1.7");
    QCOMPARE(a->answers.size(), 2);
    QCOMPARE(a->answers[0].section, "Q2");
    QCOMPARE(a->answers[0].question, "Вопрос?");
    QCOMPARE(a->answers[0].answer, "Да");
    QCOMPARE(a->answers[0].correct, true);
    QVERIFY(a->answers[1].answer.isNull()); // no answer stays none, not an empty one
    QCOMPARE(a->answers[1].correct, false);
}

void TstAttempt::jsonThatIsNoAttempt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("cut-short") << QByteArray("{\"id\":");
    QTest::newRow("an-array") << QByteArray("[]");
    QTest::newRow("no-id") << QByteArray("{\"student\":\"Петров\"}");
    QTest::newRow("empty-id") << QByteArray("{\"id\":\"\"}");
    QTest::newRow("not-json") << QByteArray("попытка");
}

void TstAttempt::jsonThatIsNoAttempt()
{
    QFETCH(QByteArray, json);
    QVERIFY(!Attempt::fromJson(json).has_value());
}

void TstAttempt::numbersOnlyWholeAndInRange_data()
{
    QTest::addColumn<QByteArray>("seconds"); // as the JSON holds it
    QTest::addColumn<int>("read");
    QTest::newRow("whole") << QByteArray("754") << 754;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("past-the-largest") << QByteArray("2147483648") << -1;
    QTest::newRow("negative") << QByteArray("-5") << -1;
    QTest::newRow("a-fraction") << QByteArray("1.5") << -1;
    QTest::newRow("text") << QByteArray("\"754\"") << -1;
    QTest::newRow("missing-null") << QByteArray("null") << -1;
}

void TstAttempt::numbersOnlyWholeAndInRange()
{
    QFETCH(QByteArray, seconds);
    const std::optional<Attempt> a
            = Attempt::fromJson("{\"id\":\"x\",\"seconds\":" + seconds + "}");
    QVERIFY(a);
    QTEST(a->seconds, "read");
}

void TstAttempt::figures_data()
{
    QTest::addColumn<QString>("student");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("figures");
    QTest::newRow("name-and-grade")
            << "Иванова Анна" << 3
            << "Тест «География», Иванова Анна, 10.12.2026 09:12: вопросов 2, отвечено 1, "
               "верно 1 (50 %), оценка 3.";
    QTest::newRow("no-name") << "" << 4
                             << "Тест «География», 10.12.2026 09:12: вопросов 2, отвечено 1, "
                                "верно 1 (50 %), оценка 4.";
    QTest::newRow("no-grade") << "Петров" << 0
                              << "Тест «География», Петров, 10.12.2026 09:12: вопросов 2, "
                                 "отвечено 1, верно 1 (50 %).";
}

void TstAttempt::figures()
{
    QFETCH(QString, student);
    QFETCH(int, grade);
    Attempt a = sample(student);
    a.grade = grade;
    QTEST(a.figures(), "figures");
}

QTEST_GUILESS_MAIN(TstAttempt)
#include "tst_attempt.moc"
