/*
 * Keeps the editor's questions as three lists (texts, option lists, keep-order flags) that share
 * one index, plus the index of the question being edited. Each change by index checks that index
 * first and does nothing when it is out of range. Adding a question makes it current, and clearing
 * sets current to -1.
 */
#include "editordocument.h"

#include "testlayout.h"

void EditorDocument::setCurrentQuestion(int index)
{
    m_currentQuestion = valid(index) ? index : -1;
}

void EditorDocument::addQuestion(const QString &text, const QStringList &answers)
{
    m_questionTexts.append(text);
    m_answerLists.append(answers);
    // Keeps the three lists the same length, which valid() relies on by checking only the text
    // list.
    m_keepOrder.append(false);
    m_currentQuestion = int(m_questionTexts.size()) - 1;
}

void EditorDocument::addAnswer(int index, const QString &text)
{
    if (valid(index))
        m_answerLists[index].append(text);
}

void EditorDocument::deleteQuestion(int index)
{
    if (!valid(index))
        return;
    m_questionTexts.removeAt(index);
    m_answerLists.removeAt(index);
    m_keepOrder.removeAt(index);
    // Current keeps its number, so it may now point to the following question; it turns -1 only
    // when it falls past the end, as current 4 does after any deletion from five.
    if (!valid(m_currentQuestion))
        m_currentQuestion = -1;
}

void EditorDocument::setQuestionText(int index, const QString &text)
{
    if (valid(index))
        m_questionTexts[index] = text;
}

void EditorDocument::setAnswersFromLines(int index, const QStringList &lines)
{
    if (!valid(index))
        return;
    QStringList answers;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            answers.append(line);
    }
    m_answerLists[index] = answers;
}

EditorDocument::Gap EditorDocument::gapOf(int index) const
{
    const QStringList options = answers(index);
    // An empty list reports NoOptions first, so a question is never counted as missing both.
    if (options.isEmpty())
        return Gap::NoOptions;
    if (TestLayout::correctCount(options) == 0)
        return Gap::NoCorrectOption;
    return Gap::None;
}

void EditorDocument::clear()
{
    m_questionTexts.clear();
    m_answerLists.clear();
    m_keepOrder.clear();
    m_currentQuestion = -1;
}

void EditorDocument::reserve(int questions)
{
    m_questionTexts.reserve(questions);
    m_answerLists.reserve(questions);
    m_keepOrder.reserve(questions);
}

void EditorDocument::setKeepsOptionOrder(int index, bool keep)
{
    if (valid(index))
        m_keepOrder[index] = keep;
}

QString EditorDocument::caption(int index) const
{
    const QString text = questionText(index);
    // A 31-character text shows 30 characters plus "...", while exactly 30 stays whole.
    QString caption = text.size() > 30 ? text.left(30) + QStringLiteral("...") : text;
    // A list entry is one line.
    return caption.replace(u'\n', u' ');
}
