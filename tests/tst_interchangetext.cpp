// The helpers the formats share: decoding input, texts the test file can
// hold, HTML as plain text, shares of credit, and the writers' walk through
// a test.
#include "cp1251.h"
#include "interchangecases.h"
#include "text.h"

#include <QTest>

using Refusals = QList<InterchangeText::Refusal>;
// Declaring the list as a metatype lets QTest hold it in a data column and hand it back through
// QFETCH.
Q_DECLARE_METATYPE(Refusals)

class TstInterchangeText : public QObject
{
    Q_OBJECT
private slots:
    void decodeInput_data();
    void decodeInput();
    void inputLines_data();
    void inputLines();
    void storableText();
    void htmlToPlain_data();
    void htmlToPlain();
    void shares_data();
    void shares();
    void forEachWritable_data();
    void forEachWritable();
};

namespace {

// A refusal of a text longer than five characters, to order against the
// refusal every format makes.
QString longText(const InterchangeText::Outgoing &question)
{
    // An empty string accepts the question; any other text refuses it with that text. "Длинный?"
    // has eight characters and is refused, while "А?" passes.
    return question.text.size() > 5 ? QStringLiteral("длинный текст") : QString();
}

} // namespace

// Each row expects the same word from different bytes: plain UTF-8, UTF-8 led by a byte-order mark
// that must not reach the text, and Windows-1251 bytes, which are not valid UTF-8.
void TstInterchangeText::decodeInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Париж") << "Париж";
    QTest::newRow("UTF-8 with a BOM") << QByteArray("\xEF\xBB\xBFПариж") << "Париж";
    QTest::newRow("Windows-1251") << Cp1251::encode("Париж") << "Париж";
}

void TstInterchangeText::decodeInput()
{
    QFETCH(QByteArray, bytes);
    QTEST(InterchangeText::decodeInput(bytes), "text");
}

void TstInterchangeText::inputLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // CR LF, LF alone and CR alone each end one line. A final line end still opens a line, so
    // "a\nb\n" gives a trailing empty string.
    QTest::newRow("cr-lf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lf-alone") << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("cr-alone") << QByteArray("a\rb") << QStringList{"a", "b"};
    // Traced: "a\r" ends "a", the second "\r" ends an empty line, "b\n" ends "b", "\r\n" ends
    // another empty line, and "c" is the last line.
    QTest::newRow("mixed-and-blank")
            << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("windows-1251") << Cp1251::encode("Лион\r\nПариж")
                                  << QStringList{"Лион", "Париж"};
}

void TstInterchangeText::inputLines()
{
    QFETCH(QByteArray, bytes);
    QTEST(InterchangeText::inputLines(bytes), "lines");
}

// A text over the limit is cut to 2047 characters and reported once under the question number
// passed in, here 7. A NUL character becomes '?' and also adds one report line.
void TstInterchangeText::storableText()
{
    Report report;
    const QString long_ = QString(3000, u'я');
    QCOMPARE(InterchangeText::storable(long_, 7, report).size(), 2047);
    QCOMPARE(reportText(report), QStringList{"7 текст длиннее 2047 символов обрезан"});
    report.clear();
    QCOMPARE(InterchangeText::storable(QStringLiteral("a\u0000b"), 1, report),
             QStringLiteral("a?b"));
    QCOMPARE(report.size(), 1);
}

void TstInterchangeText::htmlToPlain_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    // Tags are dropped, and block ends and <br/> become line breaks. Runs of white space fold to
    // one space and are trimmed at both ends, as a browser shows them.
    QTest::newRow("tags out") << "<b>жирный</b> <i>курсив</i>"
                              << "жирный курсив";
    QTest::newRow("breaks") << "<p>один</p><p>два<br/>три</p>"
                            << "один\nдва\nтри";
    QTest::newRow("white space as a browser shows it") << "  a \n\t b  "
                                                       << "a b";
    // Numeric references are read in decimal and in hex with either 'x' or 'X'. Named ones include
    // non-ASCII entities such as &mdash; and &Omega;.
    QTest::newRow("numeric references") << "&#1055;&#x440;&#X438;"
                                        << "При";
    QTest::newRow("named references") << "&lt;&amp;&gt; &nbsp;&mdash;&frac12;&Omega;"
                                      << "<&> \u00A0—½Ω";
    // A reference that is not known or not well formed is kept as written, including a bare '&'.
    QTest::newRow("unknown references stay") << "&nosuch; & x &#xZZ;"
                                             << "&nosuch; & x &#xZZ;";
    QTest::newRow("an escaped tag stays text") << "&lt;br&gt;"
                                               << "<br>";
    // An opening '<' with no closing '>' drops the rest of the text, so "a <b" keeps only "a" once
    // the trailing space is trimmed.
    QTest::newRow("an unclosed tag ends the text") << "a <b"
                                                   << "a";
    // A '<' followed by a space, a digit, "/ " or '=' opens no tag and stays as text, and so does
    // a lone '>'.
    QTest::newRow("a less-than sign that opens no tag") << "x < 5 and y > 7, 3<4, a</ b, <="
                                                        << "x < 5 and y > 7, 3<4, a</ b, <=";
    // A '>' inside a comment does not end it, and an unclosed comment drops the rest: "a<!-- b > c
    // -->d<!-- e" leaves "ad".
    QTest::newRow("comments out") << "a<!-- b > c -->d<!-- e"
                                  << "ad";
}

void TstInterchangeText::htmlToPlain()
{
    QFETCH(QString, html);
    Report report;
    QTEST(InterchangeText::htmlToPlain(html, 1, report), "plain");
}

// The share is 100 divided by k, given to at most five decimals with trailing zeros dropped: k = 3
// gives 33.33333, and k = 8 gives 12.5, not 12.50000.
void TstInterchangeText::shares_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("share");
    QTest::newRow("1") << 1 << "100";
    QTest::newRow("2") << 2 << "50";
    QTest::newRow("3") << 3 << "33.33333";
    QTest::newRow("4") << 4 << "25";
    QTest::newRow("6") << 6 << "16.66667";
    QTest::newRow("8") << 8 << "12.5";
}

void TstInterchangeText::shares()
{
    QFETCH(int, k);
    QTEST(InterchangeText::shareOf(k), "share");
}

void TstInterchangeText::forEachWritable_data()
{
    // The options are passed to addQuestion exactly as written, asterisks included, and the
    // expected lines show them back unchanged.
    QTest::addColumn<QStringList>("questions"); // each "text|option|option..."
    QTest::addColumn<Refusals>("refusals");
    // What the walk said: each question written as "number text correct
    // options", each left out as its report line.
    QTest::addColumn<QStringList>("lines");
    const InterchangeText::Refusal noCorrect = InterchangeText::withoutCorrectOption;
    // The third field of each expected line is the number of options marked with '*': 1 for
    // "*да|нет", 2 for "*1|*2|3", and 0 in the no-refusals row.
    QTest::newRow("every-question-taken")
            << QStringList{"А?|*да|нет", "Б?|*1|*2|3"} << Refusals{noCorrect}
            << QStringList{"1 А? 1 *да|нет", "2 Б? 2 *1|*2|3"};
    QTest::newRow("no-correct-option-left-out")
            << QStringList{"А?|да|нет", "Б?|*1"} << Refusals{noCorrect}
            << QStringList{"вопрос 1 пропущен: нет правильного ответа", "2 Б? 1 *1"};
    QTest::newRow("lines-in-question-order")
            << QStringList{"А?|*да", "Б?|нет", "В?|*x|y"} << Refusals{noCorrect}
            << QStringList{"1 А? 1 *да", "вопрос 2 пропущен: нет правильного ответа",
                           "3 В? 1 *x|y"};
    // Both refusals would refuse "Длинный?|нет", so only the one given first is reported. The next
    // row swaps them to show that order alone decides.
    QTest::newRow("first-refusal-given-wins")
            << QStringList{"Длинный?|нет"} << Refusals{longText, noCorrect}
            << QStringList{"вопрос 1 пропущен: длинный текст"};
    QTest::newRow("refusals-in-the-other-order")
            << QStringList{"Длинный?|нет"} << Refusals{noCorrect, longText}
            << QStringList{"вопрос 1 пропущен: нет правильного ответа"};
    QTest::newRow("no-refusals") << QStringList{"А?|нет"} << Refusals{}
                                 << QStringList{"1 А? 0 нет"};
    // An empty test calls neither the refusals nor the callback, and leaves the report empty.
    QTest::newRow("empty-test") << QStringList{} << Refusals{noCorrect} << QStringList{};
}

void TstInterchangeText::forEachWritable()
{
    QFETCH(QStringList, questions);
    QFETCH(Refusals, refusals);
    QFETCH(QStringList, lines);
    TestContents test;
    for (const QString &q : questions) {
        const QStringList parts = q.split(u'|');
        // parts.first() is the question text and the rest are the options. A row with no '|' would
        // give a question with no options.
        test.document.addQuestion(parts.first(), parts.mid(1));
    }
    Report report;
    // The callback appends to the same report that forEachWritable writes its refusals into. Both
    // kinds of line therefore land in one list, in the order the walk reaches the questions.
    InterchangeText::forEachWritable(test, refusals, report,
                                     [&](const InterchangeText::Outgoing &q) {
                                         report.append({0,
                                                        QStringLiteral("%1 %2 %3 %4")
                                                                .arg(q.number)
                                                                .arg(q.text)
                                                                .arg(q.correct)
                                                                .arg(q.options.join(u'|')),
                                                        q.number});
                                     });
    QStringList seen;
    for (const ReportLine &r : report)
        seen.append(r.message);
    QCOMPARE(seen, lines);
}

QTEST_GUILESS_MAIN(TstInterchangeText)
#include "tst_interchangetext.moc"
