/*
 * Tests Gift::read and Gift::write with Qt Test. Each read row gives GIFT bytes and compares two
 * things: the questions kept, flattened by questions() into "text|option|…" strings where a
 * leading * marks a correct option, and the report lines from reportText(). A report line starts
 * with the input line where the problem lies, so "a broken brace" reports 4 for a brace on its
 * fourth line. The hostile rows check that huge malformed input still finishes inside a time
 * budget. write and roundTrip build a TestContents by hand, write it, and check the text or read
 * it back.
 */
#include "gift.h"
#include "interchangecases.h"

#include <QElapsedTimer>
#include <QTest>

#include "testfiles.h"
#include "timelimits.h"

// Each private slot is one test case, and a slot with a _data twin runs once for every row that
// twin adds.
class TstGift : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void hostileInputEndsQuickly_data();
    void hostileInputEndsQuickly();
    void write();
    void roundTrip();
};

void TstGift::read_data()
{
    // A row holds the raw input, the expected questions in questions() form and the expected
    // report lines; an empty report list means the row must read with no remarks at all.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("report");

    // One = option and the rest ~ give a plain multiple choice question, with the = option
    // starred.
    QTest::newRow("multiple choice")
            << QByteArray("Столица Франции? {=Париж ~Лион ~Марсель}")
            << QStringList{"Столица Франции?|*Париж|Лион|Марсель"} << QStringList();
    // Comment lines, the category line and the ::title:: are dropped, and options may sit on
    // separate lines inside the braces.
    QTest::newRow("answers over lines, a title, comments and a category")
            << QByteArray("// вопросы\n$CATEGORY: geo\n::Q1:: Столица Италии? {\n  =Рим\n  "
                          "~Милан\n}\n")
            << QStringList{"Столица Италии?|*Рим|Милан"} << QStringList();
    // Positive weights that together reach full credit each mark their option correct: 50 + 50 =
    // 100, so 2 and 4 get a star, while 5 at -100% stays wrong.
    QTest::newRow("weights that share full credit")
            << QByteArray("Чётные? {~%50%2 ~%50%4 ~%-100%5}") << QStringList{"Чётные?|*2|*4|5"}
            << QStringList();
    // T and FALSE become the two options Верно and Неверно, with the star on the one named; the
    // blank line separates the two questions.
    QTest::newRow("true and false")
            << QByteArray("Земля круглая. {T}\n\nСолнце холодное. {FALSE}")
            << QStringList{"Земля круглая.|*Верно|Неверно", "Солнце холодное.|Верно|*Неверно"}
            << QStringList();
    // A backslash makes the next special character literal in both the question text and the
    // options, and the backslash itself is dropped.
    QTest::newRow("escapes") << QByteArray("1 \\= 1\\: \\{да\\} \\~ \\# {=a\\~b ~c\\=d}")
                             << QStringList{"1 = 1: {да} ~ #|*a~b|c=d"} << QStringList();
    // Under [html] the tags are removed, entities are decoded and <br> becomes a line break in the
    // question text.
    QTest::newRow("html text") << QByteArray(
            "[html]<p>Какой <b>самый</b> &laquo;большой&raquo;<br>океан?</p> {=Тихий "
            "~Атлантический}") << QStringList{"Какой самый «большой»\nокеан?|*Тихий|Атлантический"}
                               << QStringList();
    // Feedback after # is cut from each option, the question is still kept, and one report line
    // counts the whole question.
    QTest::newRow("feedback skipped") << QByteArray("Q {=a#верно ~b#нет}") << QStringList{"Q|*a|b"}
                                      << QStringList{"1 отзывы к ответам пропущены"};
    // Options that are all = with no ~ make a short answer question, which is skipped and
    // reported, while R after it still reads.
    QTest::newRow("short answer") << QByteArray("Q {=a =b}\n\nR {=x ~y}") << QStringList{"R|*x|y"}
                                  << QStringList{"1 вопрос с кратким ответом, вопрос пропущен"};
    // Numerical, matching, essay and answerless questions are each reported by kind and skipped,
    // so nothing is kept.
    QTest::newRow("numerical") << QByteArray("Q {#3:0.5}") << QStringList()
                               << QStringList{"1 числовой вопрос, вопрос пропущен"};
    QTest::newRow("matching") << QByteArray("Q {=a -> 1 =b -> 2 ~c}") << QStringList()
                              << QStringList{"1 вопрос на соответствие, вопрос пропущен"};
    QTest::newRow("essay") << QByteArray("Q {}") << QStringList()
                           << QStringList{"1 эссе, вопрос пропущен"};
    QTest::newRow("description") << QByteArray("Просто текст.") << QStringList()
                                 << QStringList{"1 описание без ответов, вопрос пропущен"};
    QTest::newRow("a broken brace")
            << QByteArray("\n\nQ\n{=a ~b\n\nR {=x ~y}") << QStringList{"R|*x|y"}
            << QStringList{"4 нет закрывающей скобки \"}\", вопрос пропущен"};
    // An option with no text, or one made only of * characters (next row), skips the whole
    // question.
    QTest::newRow("an empty option") << QByteArray("Q {=a ~}") << QStringList()
                                     << QStringList{"1 пустой вариант ответа, вопрос пропущен"};
    QTest::newRow("an option of marks alone")
            << QByteArray("Q {=a ~**}") << QStringList()
            << QStringList{"1 пустой вариант ответа, вопрос пропущен"};
    // With no option marked correct, the question is skipped instead of being kept with no answer.
    QTest::newRow("nothing correct") << QByteArray("Q {~a ~b}") << QStringList()
                                     << QStringList{"1 нет правильного ответа, вопрос пропущен"};
    // An answer block in the middle of the text is replaced by a run of underscores, and the
    // options come from the block.
    QTest::newRow("missing word") << QByteArray("Москва — столица {=России ~Франции}.")
                                  << QStringList{"Москва — столица _____ .|*России|Франции"}
                                  << QStringList();
    // The same holds when the block opens the text, so the underscores lead the question.
    QTest::newRow("missing word at the start")
            << QByteArray("{=Москва ~Казань} — столица.")
            << QStringList{"_____ — столица.|*Москва|Казань"} << QStringList();

    // Found in real question banks.
    const auto fixture = [](const char *name) {
        // Loads a named fixture from the interchange folder of the test data.
        return fileContents(dataPath(QStringLiteral("interchange/") + QLatin1String(name)));
    };
    // Questions that follow each other with no blank line between them must still split into four
    // separate questions.
    QTest::newRow("no blank line between questions")
            << fixture("no-blank-line-between-questions.gift")
            << QStringList{"First?|a|*b", "Second?|*c|d", "Third?|*e|f", "Fourth?|*g|h"}
            << QStringList();
    QTest::newRow("partial credit is not correct")
            << fixture("partial-credit.gift")
            << QStringList{"Where was Jesus raised?|Jerusalem|Bethlehem|Galilee|*Nazareth",
                           "Even numbers?|*2|*4|5"}
            << QStringList{"3 частичный балл 25% не перенесён, вариант «Bethlehem» считается "
                           "неверным",
                           "4 частичный балл 50% не перенесён, вариант «Galilee» считается "
                           "неверным",
                           "10 нет правильного ответа, вопрос пропущен"};
    // Three shares of 33.3 sum to 99.9, not 100, yet all three count as correct, so a hand-rounded
    // split is accepted as full credit.
    QTest::newRow("shares rounded by hand") << QByteArray("Q {~%33.3%a ~%33.3%b ~%33.3%c ~%-100%d}")
                                            << QStringList{"Q|*a|*b|*c|d"} << QStringList();
    // 100% alone makes a marks a correct, and 50% is not added to anything, so b is reported and
    // kept as wrong.
    QTest::newRow("full credit by weight")
            << QByteArray("Q {~%100%a ~%50%b ~c}") << QStringList{"Q|*a|b|c"}
            << QStringList{"1 частичный балл 50% не перенесён, "
                           "вариант «b» считается неверным"};
    QTest::newRow("a correct option after a tilde")
            << fixture("tilde-equals-option.gift")
            << QStringList{"Capital of France?|Lyon|*Paris|Marseille"} << QStringList();
    // Format tags in front of options are removed, leaving only the option text.
    QTest::newRow("format tags of options")
            << fixture("option-format-tags.gift")
            << QStringList{"Colour of the sun?|*yellow|red|blue|green"} << QStringList();
    // The img tag is removed from the html text and reported, and the question itself is kept.
    QTest::newRow("a picture in html")
            << QByteArray("[html]Что на <img src=\"a.png\"> рисунке? {=кот ~пёс}")
            << QStringList{"Что на рисунке?|*кот|пёс"} << QStringList{"1 рисунок не перенесён"};
}

void TstGift::read()
{
    QFETCH(QByteArray, input);
    const Imported r = Gift::read(input);
    // questions() and reportText() turn the result into string lists, so QTEST can compare it with
    // the row's columns.
    QTEST(questions(r.test), "questions");
    QTEST(reportText(r.report), "report");
    // What cannot be read is reported question by question: the file as a whole never fails.
    QVERIFY(r.ok);
    QCOMPARE(r.message, QString());
}

void TstGift::hostileInputEndsQuickly_data()
{
    QTest::addColumn<QByteArray>("input");
    // Each row is about 20 MiB, so only a reader whose work grows roughly linearly with input size
    // can finish inside the time budget.
    const int size = 20 * 1024 * 1024;
    // The brace never closes, so the reader scans all twenty million = signs looking for it.
    QTest::newRow("one unclosed brace") << "Q {" + QByteArray(size, '=');
    QTest::newRow("ampersands in html") << "[html]" + QByteArray(size, '&') + "{=a ~b}";
    QTest::newRow("backslashes") << QByteArray(size, '\\');
    QTest::newRow("NUL bytes") << QByteArray(size, '\0');
    // 700,000 wrong options on separate lines, then one correct option; at three bytes a line this
    // is about 2 MB inside a single brace.
    QTest::newRow("many answers over many lines")
            << "Q {" + QByteArray("~a\n").repeated(700'000) + "=b}";
}

void TstGift::hostileInputEndsQuickly()
{
    QFETCH(QByteArray, input);
    QElapsedTimer timer;
    timer.start();
    const Imported r = Gift::read(input);
    // No row holds more than one answer block, so at most one question can come out; this catches
    // output growing with the input.
    QVERIFY(r.test.document.questionCount() <= 1);
    // The budget is five seconds scaled by TimeScale, and on failure the message prints the
    // elapsed milliseconds.
    QVERIFY2(timer.elapsed() < 5000 * TimeScale, qPrintable(QString::number(timer.elapsed())));
}

void TstGift::write()
{
    TestContents test;
    // On writing, the line break becomes \n, the wrong option becomes ~ and the single correct
    // option becomes =.
    test.document.addQuestion("Столица\nФранции?", {"Лион", "*Париж"});
    // Three correct options share full credit as 100/3, written as 33.33333% each, and the wrong
    // option gets -100%; the braces and colon in the text are escaped.
    test.document.addQuestion("Чётные: 2 {или} 4?", {"*2", "*4", "5", "*6"});
    // This question has no correct option, so it is left out of the text and only reported.
    test.document.addQuestion("Без ответа", {"a", "b"});
    Report report;
    QCOMPARE(QString::fromUtf8(Gift::write(test, report)),
             QStringLiteral("Столица\\nФранции? {\n\t~Лион\n\t=Париж\n}\n\n"
                            "Чётные\\: 2 \\{или\\} 4? {\n\t~%33.33333%2\n\t~%33.33333%4\n"
                            "\t~%-100%5\n\t~%33.33333%6\n}\n\n"));
    // The writer's report line starts with 0 and names the question by its position, 3, since no
    // input line exists.
    QCOMPARE(reportText(report), QStringList{"0 вопрос 3 пропущен: нет правильного ответа"});
}

void TstGift::roundTrip()
{
    TestContents test;
    // Every question here must come back from reading exactly as written, with empty reports on
    // both sides.
    test.document.addQuestion("Самая длинная река?\nВ России.", {"Волга", "*Лена", "Обь"});
    // Text and options full of GIFT special characters test that the writer's escaping matches the
    // reader's unescaping.
    test.document.addQuestion("Знаки = ~ # { } : \\", {"*a=b", "~c", "*d#e"});
    test.document.addQuestion("Одно", {"*да"});
    // Texts that look like a format tag or a weight stay texts.
    test.document.addQuestion("[html]<b>не разметка</b>", {"*%50%", "%-100%x"});
    // Option texts that start like format tags must survive as literal text, including one that is
    // only [c].
    test.document.addQuestion("Варианты как разметка", {"*[html]<b>a</b>", "[plain]b", "[c]"});
    test.document.addQuestion("И с долями", {"*[html]a", "*[plain]b", "[html]"});
    // Text that looks like a comment or a category line must be written so that reading does not
    // drop it.
    test.document.addQuestion("// не комментарий", {"*a"});
    test.document.addQuestion("$CATEGORY: не категория", {"*b", "c"});
    Report report;
    const QByteArray written = Gift::write(test, report);
    const Imported back = Gift::read(written);
    QVERIFY(report.isEmpty());
    // A lone = option would read back as a short answer, as the short answer row shows, so the
    // only option of "Одно" is written with a 100% weight instead.
    QVERIFY(written.contains("~%100%да"));
    QCOMPARE(reportText(back.report), QStringList());
    // The texts and correct marks must match the TestContents that was written.
    QCOMPARE(questions(back.test), questions(test));
}

QTEST_GUILESS_MAIN(TstGift)
#include "tst_gift.moc"
