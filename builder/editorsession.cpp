/*
 * Holds the editor's test and carries out its file commands. Load and save copy the held test into
 * a second, saved copy, and the difference between the two decides whether leaving asks first.
 * leave acts only when asksBeforeLeaving is true, and its Save branch goes through save, so a
 * successful save also clears the modified state. Import leaves the test untitled with an empty
 * saved copy. unfinishedQuestions, deleteQuestion and fillEmptyText work on the held document
 * alone.
 */
#include "editorsession.h"

#include "filestore.h"

Outcome EditorSession::leave(Answer answer, const QString &saveAs)
{
    // With nothing unsaved no question was asked, so any answer goes on.
    if (!asksBeforeLeaving())
        return Outcome::success();
    switch (answer) {
    case Answer::Save: {
        // With no file name and no saveAs there is nowhere to write, so the switch falls out to
        // the stopping failure below.
        const QString path = m_fileName.isEmpty() ? saveAs : m_fileName;
        if (path.isEmpty())
            break;
        // ok and the message of a failed save carry over into the Outcome the caller shows.
        const TestFileCommands::Saved saved = save(path);
        return saved;
    }
    case Answer::Discard:
        return Outcome::success();
    case Answer::Cancel:
        break;
    }
    // Both Cancel and a Save with no path end here, and the empty message tells the caller to stop
    // without an error box.
    return Outcome::failure(QString()); // cancelled: nothing to say
}

TestFileCommands::Loaded EditorSession::load(const QString &path)
{
    TestFileCommands::Loaded loaded = TestFileCommands::loadTestFile(path);
    if (loaded.ok) {
        // m_saved is made equal to the loaded test, so isModified is false until an edit; on
        // failure the held test is left as it was.
        m_held = true;
        m_fileName = path;
        m_test = loaded.value;
        m_saved = m_test;
    }
    return loaded;
}

TestFileCommands::Saved EditorSession::save(const QString &path)
{
    // On failure m_saved keeps its old value, so the test still counts as modified.
    const TestFileCommands::Saved saved = TestFileCommands::saveTestFile(path, m_test);
    if (saved.ok) {
        m_saved = m_test;
        // Save as to another path keeps an existing file name; only an untitled test takes path as
        // its name.
        if (m_fileName.isEmpty())
            m_fileName = path;
    }
    return saved;
}

EditorSession::Transfer EditorSession::importFrom(Interchange::Format format, const QString &path)
{
    Transfer result;
    const FileStore::Contents contents = FileStore::read(path);
    if (contents.status != FileStore::Status::Ok) {
        result.message = FileStore::statusMessage(contents.status, path);
        return result;
    }
    // The report is passed on even when reading failed, so the window can list what went wrong.
    const Imported imported = Interchange::read(format, contents.bytes);
    result.value = imported.report;
    if (!imported.ok) {
        result.message = QStringLiteral("Файл \"%1\" повреждён, тест не импортирован.").arg(path);
        return result;
    }
    // A file that parsed but held no question of this format is refused, and the held test stays
    // untouched.
    if (imported.test.document.questionCount() == 0) {
        result.message = QStringLiteral("В файле \"%1\" нет ни одного вопроса формата %2.")
                                 .arg(path, Interchange::caption(format));
        return result;
    }
    result.ok = true;
    m_held = true;
    m_fileName.clear();
    m_test = imported.test;
    // An empty saved copy and a cleared name make both isUntitled and isModified true, so leaving
    // asks before an import is discarded.
    m_saved = TestContents{};
    return result;
}

EditorSession::Transfer EditorSession::exportTo(Interchange::Format format,
                                                const QString &path) const
{
    Transfer result;
    const int questions = m_test.document.questionCount();
    if (questions == 0) {
        result.message = QStringLiteral("В тесте нет ни одного вопроса.");
        return result;
    }
    const QByteArray bytes = Interchange::write(format, m_test, result.value);
    // For example, 10 questions with all 10 skipped write nothing, while 9 skipped still writes
    // the one that remains.
    if (Interchange::skippedQuestions(result.value) == questions) {
        result.message = QStringLiteral("Ни один вопрос теста нельзя записать в формате %1.")
                                 .arg(Interchange::caption(format));
        return result;
    }
    const Outcome written = FileStore::write(path, bytes);
    result.ok = written.ok;
    result.message = written.message;
    return result;
}

TestFileCommands::Saved EditorSession::create(const QString &path, const QDateTime &now) const
{
    return TestFileCommands::createTestFile(path, now);
}

QString EditorSession::unfinishedQuestions() const
{
    QStringList withoutOptions;
    QStringList withoutCorrect;
    const EditorDocument &questions = m_test.document;
    for (int i = 0; i < questions.questionCount(); ++i) {
        switch (questions.gapOf(i)) {
        case EditorDocument::Gap::NoOptions:
            withoutOptions.append(QString::number(i + 1));
            break;
        case EditorDocument::Gap::NoCorrectOption:
            withoutCorrect.append(QString::number(i + 1));
            break;
        case EditorDocument::Gap::None:
            break;
        }
    }
    // "В вопросе 3" for one, "В вопросах 2, 5" for several.
    const auto line = [](const QStringList &numbers, const QString &what) {
        return (numbers.size() == 1 ? QStringLiteral("В вопросе ") : QStringLiteral("В вопросах "))
                + numbers.join(QStringLiteral(", ")) + what;
    };
    QStringList lines;
    if (!withoutOptions.isEmpty())
        lines.append(line(withoutOptions, QStringLiteral(" нет вариантов ответа")));
    if (!withoutCorrect.isEmpty())
        lines.append(line(withoutCorrect, QStringLiteral(" нет правильного варианта")));
    return lines.join(u'\n');
}

int EditorSession::deleteQuestion(int index)
{
    EditorDocument &questions = m_test.document;
    // An index out of range deletes nothing.
    if (index < 0 || index >= questions.questionCount())
        return -1;
    questions.deleteQuestion(index);
    if (questions.questionCount() == 0)
        return -1;
    // Deleting index 3 selects 2; deleting 0 selects the new first question, 0.
    return index == 0 ? 0 : index - 1;
}

bool EditorSession::fillEmptyText()
{
    EditorDocument &questions = m_test.document;
    const int current = questions.currentQuestion();
    // Only the current question is checked; with none current (-1) or text present, nothing
    // changes.
    if (current < 0 || !questions.questionText(current).isEmpty())
        return false;
    questions.setQuestionText(current, TestLayout::NoQuestionText);
    return true;
}
