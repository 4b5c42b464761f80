#include "attempt.h"
#include "journalsamples.h"

#include <QTest>

#include <ctime>

namespace {

// everyFieldSet() as JSON, its keys in order.
const QByteArray EveryFieldJson
        = R"({"account":"ученик7","answered":2,"answers":[{"answer":"Лена","correct":true,)"
          R"("question":"Самая длинная река?","section":"Q2"},{"answer":"Урал",)"
          R"("correct":false,"question":"Исток Волги?","section":"Q0"},{"answer":null,)"
          R"("correct":false,"question":"Устье Оби?","section":"Q1"}],)"
          R"("computer":"класс-7","correct":1,"ended":"time",)"
          R"("finished":"2026-11-03T10:27:41Z","grade":2,)"
          R"("id":"d6f0c2a4-7b1e-4c39-9a55-0e8f3b2d1c77","percent":33,"questions":3,)"
          R"("seconds":754,"started":"2026-11-03T10:15:07Z","student":"Сидоров Пётр",)"
          R"("testAuthor":"Петрова Е. В.","testChanges":["22222222222222222222222222222222)"
          R"(22222222222222222222222222222222",)"
          R"("3333333333333333333333333333333333333333333333333333333333333333"],)"
          R"("testFile":"/школа/тесты/реки.quivara",)"
          R"("testSha256":"1111111111111111111111111111111111111111111111111111111111111111",)"
          R"("testTitle":"Реки России","timeLimit":15,"version":"0.1.7"})";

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
    QCOMPARE(everyFieldSet().toJson(), EveryFieldJson);
}

void TstAttempt::jsonGivesEveryField()
{
    const std::optional<Attempt> a = Attempt::fromJson(EveryFieldJson);
    QVERIFY(a);
    compareWithEveryFieldSet(*a);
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
