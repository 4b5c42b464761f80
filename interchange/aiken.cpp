/*
 * Reads and writes the Aiken text format. read walks the input line by line, gathering the current
 * question's text and lettered options into a Pending record until an ANSWER line hands it to
 * finishQuestion, which adds it to the test or reports why not; a blank line after options, or the
 * end of input, also closes it. Each problem becomes a report line with its line number, and only
 * that question is lost. write checks each question against the format's limits, then prints its
 * text, lettered options and ANSWER line.
 */
#include "aiken.h"

#include "testlayout.h"
#include "text.h"

#include <QRegularExpression>

#include <algorithm>

namespace Aiken {

namespace {

// The letters A to Z that name options; tooManyOptions holds a question to this count, since write
// letters options from 'A' on.
constexpr int Letters = 26;

// One question being read; it is reset to a default Pending once it is taken, reported or dropped.
struct Pending
{
    // Line numbers start at 1, so 0 means no question is open, which open() tests.
    int line = 0; // where the question starts
    QStringList text;
    QStringList options;
    // The source line of each entry in options, at the same index, used for reports.
    QList<int> optionLines;
    // Set once a fault is reported, so later lines of the same question raise no more reports
    // until the question closes.
    bool broken = false;

    bool open() const { return line > 0; }
};

// Adds the pending question to test when it is whole; reports it otherwise.
void finishQuestion(Pending &q, QChar answer, int answerLine, Imported &result)
{
    // "ANSWER: c" arrives here as 'C', so index is 2 and the question needs at least three
    // options.
    const int index = int(answer.unicode()) - 'A';
    if (q.broken) {
        // Already reported where it broke.
    } else if (q.options.isEmpty()) {
        result.report.append({q.line, QStringLiteral("вопрос без вариантов ответа пропущен")});
    } else if (q.options.size() == 1) {
        result.report.append({q.line, QStringLiteral("вопрос с одним вариантом ответа пропущен")});
    } else if (index < 0 || index >= q.options.size()) {
        result.report.append({answerLine,
                              QStringLiteral("ответ %1 не найден среди вариантов, вопрос пропущен")
                                      .arg(answer)});
    } else {
        QStringList options;
        for (int i = 0; i < q.options.size(); ++i) {
            QString option
                    = InterchangeText::storable(q.options[i], q.optionLines[i], result.report);
            option = InterchangeText::unmarkedOption(option);
            if (option.trimmed().isEmpty()) {
                result.report.append({q.optionLines[i],
                                      QStringLiteral("пустой вариант ответа, вопрос пропущен")});
                // Resetting here drops the options built so far, and the question is not added.
                q = Pending();
                return;
            }
            // Only the option at the answer's index carries the correct mark in front.
            options.append(i == index ? TestLayout::CorrectMark + option : option);
        }
        const QString text = InterchangeText::storable(q.text.join(u'\n'), q.line, result.report);
        result.test.document.addQuestion(text, options);
        // Appended right after addQuestion, so questionLines stays in step with the test's
        // questions.
        result.questionLines.append(q.line);
    }
    q = Pending();
}

// What Aiken cannot hold, besides a question without a correct option.
QString withoutText(const InterchangeText::Outgoing &question)
{
    return question.text.trimmed().isEmpty() ? QStringLiteral("нет текста вопроса") : QString();
}

// Like withoutText, each check gives an empty string for a question Aiken can hold and a reason
// otherwise.
QString severalCorrect(const InterchangeText::Outgoing &question)
{
    return question.correct > 1 ? QStringLiteral("несколько правильных ответов, а в Aiken он один")
                                : QString();
}

QString tooManyOptions(const InterchangeText::Outgoing &question)
{
    return question.options.size() > Letters
            ? QStringLiteral("больше %1 вариантов ответа").arg(Letters)
            : QString();
}

} // namespace

Imported read(const QByteArray &bytes)
{
    // Some write options with no blank after a bracket: "A)Paris". After a
    // point a blank is needed, so "U.S. law" goes on as the question's text.
    static const QRegularExpression option(QStringLiteral("^([A-Z])(?:\\)|\\.(?=\\s|$))\\s*(.*)$"));
    // The ANSWER keyword matches in any case; whatever follows is captured and checked against
    // letter below.
    static const QRegularExpression answer(QStringLiteral("^ANSWER:\\s*(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A single ASCII letter in either case; finishQuestion receives it upper-cased.
    static const QRegularExpression letter(QStringLiteral("^[A-Za-z]$"));
    Imported result;
    result.ok = true; // every question is read or reported on its own
    const QStringList lines = InterchangeText::inputLines(bytes);
    Pending q;
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            // A blank line ends a question that has its options, whole or broken.
            if (q.open() && !q.options.isEmpty()) {
                if (!q.broken)
                    result.report.append(
                            {q.line, QStringLiteral("вопрос без строки ANSWER пропущен")});
                q = Pending();
            }
            // Before any option a blank line leaves the question open, so its text can go on after
            // it.
            continue;
        }
        if (const QRegularExpressionMatch m = answer.match(line); m.hasMatch()) {
            const QString given = m.captured(1).trimmed();
            // An ANSWER line with no question open is reported on its own line and ignored.
            if (!q.open()) {
                result.report.append({number, QStringLiteral("строка ANSWER без вопроса")});
                continue;
            }
            // Whatever it says, the line ends the question.
            if (!letter.match(given).hasMatch()) {
                if (!q.broken)
                    result.report.append(
                            {number,
                             given.isEmpty()
                                     ? QStringLiteral("в строке ANSWER нет буквы варианта, "
                                                      "вопрос пропущен")
                                     : QStringLiteral("в строке ANSWER не буква варианта, а "
                                                      "«%1», вопрос пропущен")
                                               .arg(given)});
                q = Pending();
                continue;
            }
            finishQuestion(q, given.toUpper()[0], number, result);
            continue;
        }
        // The option pattern is only tried while a question is open, so a line such as "A. text"
        // before any question starts one as its text.
        if (const QRegularExpressionMatch m = option.match(line); q.open() && m.hasMatch()) {
            const QChar letter = m.captured(1)[0];
            // Options must come in letter order: with two options read, the next must be 'C';
            // lowercase letters never match the pattern at all.
            if (!q.broken && letter.unicode() != 'A' + q.options.size()) {
                result.report.append(
                        {number,
                         QStringLiteral("вариант %1 не на своём месте, вопрос пропущен")
                                 .arg(letter)});
                q.broken = true;
            }
            if (m.captured(2).trimmed().isEmpty() && !q.broken) {
                result.report.append(
                        {number, QStringLiteral("пустой вариант ответа, вопрос пропущен")});
                q.broken = true;
            }
            // A broken question still records its options, so the blank-line check above sees it
            // has some and closes it.
            q.options.append(m.captured(2).trimmed());
            q.optionLines.append(number);
            continue;
        }
        if (!q.open()) {
            q.line = number;
            q.text.append(line);
        } else if (q.options.isEmpty()) {
            q.text.append(line); // the question goes on
        } else if (!q.broken) {
            result.report.append(
                    {number, QStringLiteral("строка не вариант и не ANSWER, вопрос пропущен")});
            q.broken = true;
        }
    }
    // At the end of input an open question lacking ANSWER is reported, unless it was reported as
    // broken already.
    if (q.open() && !q.broken)
        result.report.append({q.line, QStringLiteral("вопрос без строки ANSWER пропущен")});
    return result;
}

QByteArray write(const TestContents &test, Report &report)
{
    QString out;
    const auto writeQuestion = [&](const InterchangeText::Outgoing &q) {
        // The index of the first option carrying the correct mark; for index 1 the option is
        // written "B." and the last line "ANSWER: B".
        const int correct
                = int(std::find_if(q.options.cbegin(), q.options.cend(), TestLayout::isCorrect)
                      - q.options.cbegin());
        // The question is one line in this format.
        QString text = q.text;
        out += text.replace(u'\n', u' ').trimmed() + u'\n';
        for (int i = 0; i < q.options.size(); ++i) {
            // mid(1) removes one leading character from the correct option, where its mark stands.
            const QString option = i == correct ? q.options[i].mid(1) : q.options[i];
            out += QChar(u'A' + i) + QStringLiteral(". ") + option.trimmed() + u'\n';
        }
        // The blank line after ANSWER separates this question from the next, as read expects.
        out += QStringLiteral("ANSWER: ") + QChar(u'A' + correct) + QStringLiteral("\n\n");
    };
    InterchangeText::forEachWritable(
            test,
            {withoutText, InterchangeText::withoutCorrectOption, severalCorrect, tooManyOptions},
            report, writeQuestion);
    return out.toUtf8();
}

} // namespace Aiken
