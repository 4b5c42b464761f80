#pragma once

#include "report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Text moving between the test file and other formats.
namespace InterchangeText {

// Input files: UTF-8, with or without a byte order mark, or Windows-1251
// where the bytes are not valid UTF-8.
QString decodeInput(const QByteArray &bytes);
// The lines of an input file, decoded as decodeInput() does; CR LF, LF
// and CR each end a line.
QStringList inputLines(const QByteArray &bytes);

// A text as the test file can hold it: characters the file lacks become
// "?" and one over the value limit is cut, each reported at line.
QString storable(const QString &text, int line, Report &report);

// An option's text as the test file can take it: no mark of a correct
// option, and no blank, at its start or end.
QString unmarkedOption(QString text);

// HTML as plain text: tags and comments taken out, <br> and the ends of
// paragraphs, divisions, list items, headings and table rows as line
// breaks, other white space as in a browser, and character references
// (numeric and named) decoded. A "<" that opens no tag (one not followed by
// a letter, "/", "!" or "?") is text, as a browser shows it. Each picture,
// link, sound or video the text held is reported at line: the plain text
// has no place for it.
QString htmlToPlain(const QString &html, int line, Report &report);

// Which options are correct, from their weights in percent: those with
// full credit (100 or more); where none has it, those with a positive
// weight when these add up to 100, within a point of rounding (a question
// with several correct options). Any other positive weight is partial credit, which the test
// file cannot hold: that option counts as wrong.
QList<bool> correctByWeight(const QList<double> &weights);

// One of k equal shares of full credit, in percent, as a weight is written:
// "50", "33.33333", "12.5".
QString shareOf(int k);

// The line that tells that the partial weight of an option was dropped.
QString droppedWeight(const QString &weight, const QString &option);

// Character references alone decoded, for texts that are not HTML.
QString decodeEntities(QStringView text);

// A question on its way out to another format.
struct Outgoing
{
    int number = 0; // from 1, as reports count questions
    QString text;
    QStringList options; // as the test holds them, the correct ones marked
    int correct = 0;     // how many options are correct
};

// Why a format cannot take a question, or a null string when it can.
using Refusal = QString (*)(const Outgoing &question);

// Refuses a question without a correct option, which no format can hold.
QString withoutCorrectOption(const Outgoing &question);

// How every writer goes through a test: each question in order is handed
// to write, unless one of refusals refuses it; then it is left out and
// reported as skipped, with the reason of the first that does, in the order
// given. What write reports lands in order among these lines.
void forEachWritable(const TestContents &test, const QList<Refusal> &refusals, Report &report,
                     const std::function<void(const Outgoing &)> &write);

} // namespace InterchangeText
