/*
 * Reads and writes Moodle XML quizzes. read checks the quiz root and passes each question element
 * to readQuestion, which takes multiple-choice and true-false questions, pulling texts through
 * childText and readText, choosing correct options from fraction weights and reporting what it
 * cannot keep. Any XML error discards every question read and becomes one message. write emits
 * each writable question as a plain-text multichoice element with fractions marking the correct
 * options, replacing control characters XML cannot carry.
 */
#include "moodlexml.h"

#include "testlayout.h"
#include "text.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace MoodleXml {

namespace {

// Deeper than any real question's markup; a reader that followed any
// nesting could be made to run out of stack.
constexpr int MaxDepth = 100;

// Texts are HTML unless their format says otherwise.
QString asText(const QString &text, QStringView format, int line, Report &report)
{
    // An empty format counts as HTML; any other format, such as "plain_text", is taken as it
    // stands, trimmed.
    if (format.isEmpty() || format == u"html")
        return InterchangeText::htmlToPlain(text, line, report);
    return text.trimmed();
}

// What an element holding a <text> child says.
struct ElementText
{
    // The characters of the text element and its children, joined; childText clears it when
    // tooDeep is set.
    QString text;
    int line = 0;         // where the <text> element begins
    bool tooDeep = false; // markup nested deeper than MaxDepth
    Report lost;          // embedded files, which the test file cannot hold
};

// The characters of the element the reader is on, its children's
// included, which it reads to its end without recursion.
void readText(QXmlStreamReader &xml, ElementText &out)
{
    // Starts at 1 for the element the reader is on; the loop ends when its own end tag brings
    // depth to 0, leaving the reader there.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Past MaxDepth reading goes on so the element still closes, but no more characters
            // are kept.
            if (++depth > MaxDepth)
                out.tooDeep = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (!out.tooDeep)
                out.text += xml.text();
            break;
        default:
            break;
        }
    }
}

// The <text> child of the element the reader is on, which it reads to its
// end; each <file> beside it is reported as lost.
ElementText childText(QXmlStreamReader &xml)
{
    ElementText out;
    // readNextStartElement walks this element's children and returns false at its end tag.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text") {
            out.line = int(xml.lineNumber());
            // A second text child would append to out.text and move line to its own start.
            readText(xml, out);
        } else if (xml.name() == u"file") {
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            out.lost.append({int(xml.lineNumber()),
                             QStringLiteral("вложенный файл «%1» не перенесён").arg(name)});
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Text cut off at the depth limit is dropped whole rather than kept in part.
    if (out.tooDeep)
        out.text.clear();
    return out;
}

// One answer element as read, before the correct options are chosen.
struct Answer
{
    QString text;
    double weight = 0;
    QString written; // the weight as written
    int line = 0;
};

// Called with the reader on a question start tag; returns with the reader past its end tag, unless
// an XML error stopped it.
void readQuestion(QXmlStreamReader &xml, Imported &result)
{
    const QString type = xml.attributes().value(QLatin1String("type")).toString();
    const int line = int(xml.lineNumber());
    // Category entries hold no question and are skipped without a report.
    if (type == u"category") {
        xml.skipCurrentElement();
        return;
    }
    // Every other type, such as essay or matching, is reported by name and skipped.
    if (type != u"multichoice" && type != u"truefalse") {
        result.report.append({line, QStringLiteral("вопрос типа \"%1\" пропущен").arg(type)});
        xml.skipCurrentElement();
        return;
    }
    QString question;
    QList<Answer> answers;
    Report lost;
    bool tooDeep = false;
    while (xml.readNextStartElement()) {
        // The answer's line is taken at its start tag, before childText moves the reader on.
        const int at = int(xml.lineNumber());
        if (xml.name() == u"questiontext" || xml.name() == u"answer") {
            const bool isAnswer = xml.name() == u"answer";
            // Attributes are copied before childText, which moves the reader off this element.
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString format = attributes.value(QLatin1String("format")).toString();
            const ElementText element = childText(xml);
            tooDeep = tooDeep || element.tooDeep;
            const QString text = asText(element.text, format, element.line, lost);
            lost += element.lost;
            if (!isAnswer) {
                // A second questiontext would replace the first.
                question = text;
                continue;
            }
            Answer a;
            a.line = at;
            a.written = attributes.value(QLatin1String("fraction")).toString();
            // A missing or unparsable fraction reads as 0, so that answer counts as wrong.
            a.weight = a.written.toDouble();
            a.text = text;
            answers.append(a);
        } else {
            xml.skipCurrentElement();
        }
    }
    // On an XML error nothing is reported here; read discards the whole result.
    if (xml.hasError())
        return;
    if (tooDeep) {
        result.report.append({line,
                              QStringLiteral("разметка вложена глубже %1 уровней, вопрос пропущен")
                                      .arg(MaxDepth)});
        return;
    }
    QList<double> weights;
    for (const Answer &a : std::as_const(answers))
        weights.append(a.weight);
    // correctByWeight chooses the correct options from the weights; one with a positive weight
    // that it leaves out is reported below as dropped.
    const QList<bool> correct = InterchangeText::correctByWeight(weights);
    QStringList options;
    Report dropped;
    for (qsizetype k = 0; k < answers.size(); ++k) {
        const Answer &a = answers[k];
        QString text = a.text;
        if (type == u"truefalse") {
            // True-false answers written "true" or "false", in any case, become the program's own
            // words for true and false.
            text = text.compare(u"true", Qt::CaseInsensitive) == 0 ? QStringLiteral("Верно")
                    : text.compare(u"false", Qt::CaseInsensitive) == 0 ? QStringLiteral("Неверно")
                                                                       : text;
        }
        // Line breaks become spaces, so each option stays on one line.
        text = InterchangeText::unmarkedOption(text.replace(u'\n', u' '));
        // One empty option drops the whole question, and what was gathered in dropped and lost
        // goes unreported.
        if (text.isEmpty()) {
            result.report.append(
                    {a.line, QStringLiteral("пустой вариант ответа, вопрос пропущен")});
            return;
        }
        if (a.weight > 0 && !correct[k])
            dropped.append({a.line, InterchangeText::droppedWeight(a.written, text)});
        options.append(text);
    }
    // Checked after the options, so an empty option is reported before a missing correct one.
    if (!correct.contains(true)) {
        result.report.append({line, QStringLiteral("нет правильного ответа, вопрос пропущен")});
        return;
    }
    // Dropped weights and lost files are reported only once the question is known to be taken.
    result.report += dropped;
    result.report += lost;
    for (qsizetype k = 0; k < options.size(); ++k) {
        const QString text = InterchangeText::storable(options[k], answers[k].line, result.report);
        // The correct mark goes on after storable, in front of its result.
        options[k] = correct[k] ? TestLayout::CorrectMark + text : text;
    }
    result.test.document.addQuestion(InterchangeText::storable(question, line, result.report),
                                     options);
    // Appended right after addQuestion, one line for each question taken.
    result.questionLines.append(line);
}

// The parser's own texts are English: what went wrong, said in Russian.
QString errorText(const QXmlStreamReader &xml)
{
    switch (xml.error()) {
    case QXmlStreamReader::CustomError:
        // CustomError comes from the raiseError calls in read, whose texts are already in Russian.
        return xml.errorString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("файл оборван");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("неожиданный элемент");
    case QXmlStreamReader::NotWellFormedError:
    case QXmlStreamReader::NoError:
        break;
    }
    // NotWellFormedError and NoError fall through to this text, with the column where the reader
    // stopped.
    return QStringLiteral("нарушена разметка, столбец %1").arg(xml.columnNumber());
}

} // namespace

Imported read(const QByteArray &bytes)
{
    Imported result;
    // ok stays true unless an XML error is found below.
    result.ok = true;
    QXmlStreamReader xml(bytes);
    if (xml.readNextStartElement()) {
        // A root other than quiz becomes an error, so the file is treated as broken.
        if (xml.name() != u"quiz") {
            xml.raiseError(QStringLiteral("нет элемента quiz"));
        } else {
            // Children of quiz other than question are skipped whole.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"question")
                    readQuestion(xml, result);
                else
                    xml.skipCurrentElement();
            }
        }
    }
    // If no error was raised and the reader's token is still Invalid, no token was ever read, and
    // the file is reported as empty.
    if (!xml.hasError() && xml.tokenType() == QXmlStreamReader::Invalid)
        xml.raiseError(QStringLiteral("пустой файл"));
    if (xml.hasError()) {
        // Nothing of a broken file is taken.
        result.ok = false;
        result.message = QStringLiteral("файл XML повреждён: %1").arg(errorText(xml));
        // Questions taken before the error are thrown away with their line numbers, while reports
        // already made stay, with the error appended after them.
        result.test = TestContents();
        result.questionLines.clear();
        // The error's line is where the reader stopped.
        result.report.append({int(xml.lineNumber()), result.message});
    }
    return result;
}

namespace {

// XML has no place for control characters other than tab and line breaks.
QString xmlSafe(QString text, int question, Report &report)
{
    int replaced = 0;
    for (QChar &c : text) {
        // Below 0x20 only tab and line feed are kept, so a carriage return is replaced as well.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n') {
            c = u'?';
            ++replaced;
        }
    }
    if (replaced > 0) {
        report.append({0,
                       QStringLiteral("вопрос %1: управляющих символов заменено на \"?\": %2")
                               .arg(question)
                               .arg(replaced),
                       question});
    }
    return text;
}

} // namespace

QByteArray write(const TestContents &test, Report &report)
{
    QByteArray out;
    // The writer fills out directly; with no codec set it writes UTF-8.
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    const auto writeQuestion = [&](const InterchangeText::Outgoing &q) {
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        // The name is built from the question's number.
        xml.writeTextElement(QStringLiteral("text"), QStringLiteral("Вопрос %1").arg(q.number));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("questiontext"));
        // Marked plain_text, so read takes the text as written, trimmed, and never as HTML.
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
        xml.writeTextElement(QStringLiteral("text"), xmlSafe(q.text, q.number, report));
        xml.writeEndElement();
        // single is "true" exactly when one option is correct.
        xml.writeTextElement(QStringLiteral("single"),
                             q.correct == 1 ? QStringLiteral("true") : QStringLiteral("false"));
        for (const QString &option : q.options) {
            const bool right = TestLayout::isCorrect(option);
            xml.writeStartElement(QStringLiteral("answer"));
            // With one correct option it earns 100 and the rest 0; with several, each correct one
            // gets shareOf(q.correct) and each wrong one -100.
            xml.writeAttribute(QStringLiteral("fraction"),
                               q.correct == 1
                                       ? (right ? QStringLiteral("100") : QStringLiteral("0"))
                                       : (right ? InterchangeText::shareOf(q.correct)
                                                : QStringLiteral("-100")));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
            xml.writeTextElement(QStringLiteral("text"),
                                 xmlSafe(right ? option.mid(1) : option, q.number, report));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    // Only withoutCorrectOption is checked here: this format takes any number of correct options
    // and of options.
    InterchangeText::forEachWritable(test, {InterchangeText::withoutCorrectOption}, report,
                                     writeQuestion);
    // Closes quiz after every question; writeEndDocument then ends the document.
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace MoodleXml
