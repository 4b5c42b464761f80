/*
 * Drives an EditorSession the way an editor window would: loading a test, tracking whether it
 * differs from what was loaded or saved, leaving with a save, discard or cancel answer, saving
 * under another name, importing and exporting interchange formats, deleting a question and listing
 * unfinished ones. Most slots build a fresh session, often on a copy of a fixture in a temporary
 * folder so that saves do not touch the shared data, and then read the written file back through
 * ProfileFile or fileContents. The modified flag is checked after most steps, since leave and save
 * both turn on it.
 */
#include "editorsession.h"
#include "profilefile.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

// Registered so these enums can be columns of the data-driven tables.
Q_DECLARE_METATYPE(EditorSession::Answer)
Q_DECLARE_METATYPE(Interchange::Format)

class TstEditorSession : public QObject
{
    Q_OBJECT
private slots:
    void loadedTestIsUnmodified();
    void leave_data();
    void leave();
    void failedSaveStopsTheCommand();
    void saveAsKeepsTheFileNameUntilLoaded();
    void importFrom_data();
    void importFrom();
    void importedTestIsSavedUnderTheNameChosen();
    void exportTo_data();
    void exportTo();
    void deleteQuestion_data();
    void deleteQuestion();
    void fillEmptyText_data();
    void fillEmptyText();
    void unfinishedQuestions_data();
    void unfinishedQuestions();
};

void TstEditorSession::loadedTestIsUnmodified()
{
    EditorSession session;
    QVERIFY(!session.isModified()); // nothing open: nothing to save
    // A failed load leaves the file name empty.
    QVERIFY(!session.load(dataPath("no/such.quivara")).ok);
    QCOMPARE(session.fileName(), QString());
    QVERIFY(session.load(dataPath("capitals.quivara")).ok);
    QCOMPARE(session.fileName(), dataPath("capitals.quivara"));
    QCOMPARE(session.document().questionCount(), 2);
    QVERIFY(!session.isModified());
    const TestSettings loaded = session.settings();
    TestSettings settings = loaded;
    settings.author = "Петров";
    session.setSettings(settings);
    QVERIFY(session.isModified());
    // Setting the loaded settings back clears the flag, so modified compares with the loaded state
    // rather than counting edits.
    session.setSettings(loaded); // back to what was loaded
    QVERIFY(!session.isModified());
    // Edits made through document() count as well.
    session.document().setQuestionText(0, "Другой вопрос");
    QVERIFY(session.isModified());
}

void TstEditorSession::leave_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<EditorSession::Answer>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("proceeds");
    using A = EditorSession::Answer;
    // An unmodified session never asks, and leaving goes on even with Cancel.
    QTest::newRow("unmodified") << false << A::Cancel << false << false << true;
    QTest::newRow("modified: save") << true << A::Save << true << true << true;
    QTest::newRow("modified: discard") << true << A::Discard << true << false << true;
    QTest::newRow("modified: cancel") << true << A::Cancel << true << false << false;
}

void TstEditorSession::leave()
{
    QFETCH(bool, modified);
    QFETCH(EditorSession::Answer, answer);
    QFETCH(bool, asks);
    QFETCH(bool, saves);
    QFETCH(bool, proceeds);
    QTemporaryDir dir;
    // copyOf puts the fixture in the temporary folder, so a save to the loaded path writes the
    // copy.
    const QString path = copyOf(dir, "capitals.quivara");
    EditorSession session;
    QVERIFY(session.load(path).ok);
    if (modified)
        session.document().setQuestionText(0, "Изменено");
    QCOMPARE(session.asksBeforeLeaving(), asks);
    const Outcome outcome = session.leave(answer);
    QCOMPARE(outcome.ok, proceeds);
    // No answer yields a message while the save, if any, succeeds.
    QCOMPARE(outcome.message, QString());
    // The first question's text is the edited one only if leave wrote the file.
    QCOMPARE(ProfileFile(path).readString("Q0", "QLabel", {}) == "Изменено", saves);
    // Only a modified session left without saving stays modified.
    QCOMPARE(session.isModified(), modified && !saves);
}

void TstEditorSession::failedSaveStopsTheCommand()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    EditorSession session;
    QVERIFY(session.load(path).ok);
    session.document().setQuestionText(0, "Изменено");
    // Removing the file and putting a folder of the same name in its place makes the write fail.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder in its place: no save can go there
    const Outcome outcome = session.leave(EditorSession::Answer::Save);
    QVERIFY(!outcome.ok);
    // The message names the path; leave reports not ok, so the command stops, and the session
    // stays modified, so the edit is kept.
    QCOMPARE(outcome.message, QStringLiteral("Unable to write to %1").arg(path));
    QVERIFY(session.isModified());
}

void TstEditorSession::saveAsKeepsTheFileNameUntilLoaded()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    const QString other = dir.filePath("другой.quivara");
    EditorSession session;
    QVERIFY(session.load(path).ok);
    session.document().setQuestionText(0, "Изменено");
    // Saving to another path writes there and clears the flag, but fileName stays the loaded path
    // until the other file is loaded.
    QVERIFY(session.save(other).ok);
    QVERIFY(!session.isModified());
    QCOMPARE(session.fileName(), path);
    // The loaded file still holds its first question's original text.
    QCOMPARE(ProfileFile(path).readString("Q0", "QLabel", {}), QStringLiteral("Столица Франции?"));
    QVERIFY(session.load(other).ok);
    QCOMPARE(session.fileName(), other);
    QCOMPARE(session.document().questionText(0), QStringLiteral("Изменено"));
}

void TstEditorSession::importFrom_data()
{
    QTest::addColumn<Interchange::Format>("format");
    QTest::addColumn<QByteArray>("bytes"); // none: no file at all
    QTest::addColumn<QString>("message");  // %1 is the file's path
    // The number of report entries in the Transfer's value; -1 skips the check.
    QTest::addColumn<int>("reportLines");
    QTest::addColumn<QStringList>("questions");
    using F = Interchange::Format;
    // The ::a:: title is dropped, leaving only the question text.
    QTest::newRow("GIFT") << F::Gift << QByteArray("::a:: Столица Италии? {=Рим ~Милан}\n") << ""
                          << 0 << QStringList{"Столица Италии?"};
    // The essay, with empty braces, is skipped and leaves one report line.
    QTest::newRow("GIFT, an essay skipped")
            << F::Gift << QByteArray("Столица? {=Рим ~Милан}\n\nО себе {}\n") << "" << 1
            << QStringList{"Столица?"};
    QTest::newRow("Aiken") << F::Aiken << QByteArray("Два плюс два?\nA. 3\nB. 4\nANSWER: B\n") << ""
                           << 0 << QStringList{"Два плюс два?"};
    // A truncated XML file gives one report line and no test.
    QTest::newRow("Moodle XML, broken")
            << F::MoodleXml << QByteArray("<quiz><question type=\"multichoice\">") << "" << 1
            << QStringList{};
    QTest::newRow("no questions") << F::Aiken << QByteArray("просто текст\n")
                                  << "В файле \"%1\" нет ни одного вопроса формата Aiken." << -1
                                  << QStringList{};
    // No bytes means no file is written, so the missing-file message comes with no report lines.
    QTest::newRow("missing file") << F::Gift << QByteArray() << "Файл \"%1\" не существует!" << 0
                                  << QStringList{};
}

void TstEditorSession::importFrom()
{
    QFETCH(Interchange::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, reportLines);
    QFETCH(QStringList, questions);
    QTemporaryDir dir;
    const QString path = dir.filePath("in");
    if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    EditorSession session;
    // A test is open first, so failed imports can be checked to leave it unchanged.
    QVERIFY(session.load(dataPath("capitals.quivara")).ok);
    const EditorSession::Transfer imported = session.importFrom(format, path);
    // An import succeeds exactly when the row expects questions.
    QCOMPARE(imported.ok, !questions.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(imported.message, message.arg(path));
    if (reportLines >= 0)
        QCOMPARE(imported.value.size(), reportLines);
    if (questions.isEmpty()) {
        // Rows with neither a message nor questions are the broken files, which get the
        // damaged-file message.
        if (message.isEmpty()) // a broken file
            QCOMPARE(imported.message,
                     QStringLiteral("Файл \"%1\" повреждён, тест не импортирован.").arg(path));
        // The test open before stays, as it was.
        QCOMPARE(session.fileName(), dataPath("capitals.quivara"));
        QVERIFY(!session.isModified());
        return;
    }
    QCOMPARE(session.document().questionTexts(), questions);
    // A successful import replaces the open test with an untitled, modified one, so leaving asks
    // first.
    QVERIFY(session.isUntitled());
    QCOMPARE(session.fileName(), QString());
    QVERIFY(session.isModified());
    QVERIFY(session.asksBeforeLeaving());
}

void TstEditorSession::importedTestIsSavedUnderTheNameChosen()
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.gift");
    QVERIFY(writeFile(in, "Столица? {=Рим ~Милан}\n"));
    EditorSession session;
    QVERIFY(session.importFrom(Interchange::Format::Gift, in).ok);
    // Saving it needs a name: without one the command stops.
    QCOMPARE(session.leave(EditorSession::Answer::Save).ok, false);
    // The failed save keeps the modified flag.
    QVERIFY(session.isModified());
    const QString path = dir.filePath("новый.quivara");
    // A path passed to leave names the untitled test, and the session takes it as its file name.
    QVERIFY(session.leave(EditorSession::Answer::Save, path).ok);
    QCOMPARE(session.fileName(), path);
    QVERIFY(!session.isUntitled());
    QVERIFY(!session.isModified());
    // The file holds exactly the bytes newTestFileBytes builds for the session's test, and the
    // right answer is stored with a leading asterisk.
    QCOMPARE(fileContents(path), TestFileCommands::newTestFileBytes(session.test()));
    QCOMPARE(ProfileFile(path).readString("Q0", "A0", {}), QStringLiteral("*Рим"));
}

void TstEditorSession::exportTo_data()
{
    QTest::addColumn<Interchange::Format>("format");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("skipped");
    using F = Interchange::Format;
    // mixed.quivara has a question without a right answer, which GIFT skips; Aiken skips it too,
    // together with the one with several right answers, giving 2.
    QTest::newRow("GIFT: the one without a right answer skipped")
            << F::Gift << "mixed.quivara" << true << 1;
    QTest::newRow("Aiken: several right answers skipped too")
            << F::Aiken << "mixed.quivara" << true << 2;
    QTest::newRow("Moodle XML") << F::MoodleXml << "capitals.quivara" << true << 0;
    QTest::newRow("no question the format can hold")
            << F::Gift << "no_questions.quivara" << false << 0;
}

void TstEditorSession::exportTo()
{
    QFETCH(Interchange::Format, format);
    QFETCH(QString, fixture);
    QFETCH(bool, written);
    QFETCH(int, skipped);
    QTemporaryDir dir;
    EditorSession session;
    QVERIFY(session.load(dataPath(fixture)).ok);
    const QString path = dir.filePath("out");
    const EditorSession::Transfer exported = session.exportTo(format, path);
    QCOMPARE(exported.ok, written);
    // skippedQuestions counts the skipped entries in the report the transfer carries.
    QCOMPARE(Interchange::skippedQuestions(exported.value), skipped);
    QCOMPARE(QFile::exists(path), written);
    if (written) {
        Report report;
        // The written bytes equal a direct Interchange::write of the same test, and exporting
        // leaves the session unmodified.
        QCOMPARE(fileContents(path), Interchange::write(format, session.test(), report));
        QVERIFY(!session.isModified());
    }
    // A file that cannot be written is told.
    const QString nowhere = dir.filePath("нет/такой/папки.gift");
    // The same session is reused, so a failure after a successful export is checked too.
    const EditorSession::Transfer failed = session.exportTo(format, nowhere);
    QVERIFY(!failed.ok);
    QVERIFY(!failed.message.isEmpty());
}

void TstEditorSession::deleteQuestion_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("next");
    // next is the question selected afterwards: the one before the deleted one, or the new first
    // when the first went; -1 when none remain or none was selected.
    QTest::newRow("the first of three") << 3 << 0 << 0;
    QTest::newRow("the middle of three") << 3 << 1 << 0;
    QTest::newRow("the last of three") << 3 << 2 << 1;
    QTest::newRow("the only one") << 1 << 0 << -1;
    QTest::newRow("none selected") << 2 << -1 << -1;
}

void TstEditorSession::deleteQuestion()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, next);
    EditorSession session;
    for (int i = 0; i < count; ++i)
        session.document().addQuestion(QString::number(i));
    QCOMPARE(session.deleteQuestion(deleted), next);
    // With -1 nothing is deleted and the count stays.
    QCOMPARE(session.document().questionCount(), deleted >= 0 ? count - 1 : count);
}

void TstEditorSession::fillEmptyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("filled");
    // Only an empty text of the current question is replaced with TestLayout::NoQuestionText; a
    // text, or no current question, leaves it.
    QTest::newRow("emptied") << "" << 0 << true;
    QTest::newRow("with text") << "Вопрос" << 0 << false;
    QTest::newRow("none shown") << "" << -1 << false;
}

void TstEditorSession::fillEmptyText()
{
    QFETCH(QString, text);
    QFETCH(int, current);
    QFETCH(bool, filled);
    EditorSession session;
    session.document().addQuestion(text);
    session.document().setCurrentQuestion(current);
    QCOMPARE(session.fillEmptyText(), filled);
    QCOMPARE(session.document().questionText(0), filled ? TestLayout::NoQuestionText : text);
}

void TstEditorSession::unfinishedQuestions_data()
{
    // Each question's options; an empty list is a question without any.
    QTest::addColumn<QList<QStringList>>("options");
    // The message: one line per kind of problem, with question numbers from 1 and singular or
    // plural wording.
    QTest::addColumn<QString>("told");
    const QStringList fine{"*Париж", "Лион"};
    const QStringList noCorrect{"Лион", "Марсель"};
    QTest::newRow("every-question-finishable") << QList<QStringList>{fine, fine} << QString();
    QTest::newRow("one-without-options")
            << QList<QStringList>{fine, fine, {}} << "В вопросе 3 нет вариантов ответа";
    QTest::newRow("two-without-options") << QList<QStringList>{fine, {}, fine, fine, {}}
                                         << "В вопросах 2, 5 нет вариантов ответа";
    QTest::newRow("one-without-a-correct-option")
            << QList<QStringList>{fine, fine, noCorrect} << "В вопросе 3 нет правильного варианта";
    // Questions without options are listed first, then those without a correct option, each kind
    // on its own line.
    QTest::newRow("both")
            << QList<QStringList>{{}, noCorrect, fine, noCorrect}
            << "В вопросе 1 нет вариантов ответа\nВ вопросах 2, 4 нет правильного варианта";
    // A line of blanks is an option, and "*" alone a correct one.
    QTest::newRow("blank-and-bare-mark") << QList<QStringList>{{" ", "*"}} << QString();
    // A test with no questions gives no message.
    QTest::newRow("no-questions") << QList<QStringList>{} << QString();
}

void TstEditorSession::unfinishedQuestions()
{
    QFETCH(QList<QStringList>, options);
    QFETCH(QString, told);
    EditorSession session;
    for (const QStringList &list : options)
        session.document().addQuestion(QStringLiteral("Вопрос"), list);
    QCOMPARE(session.unfinishedQuestions(), told);
}

QTEST_GUILESS_MAIN(TstEditorSession)
#include "tst_editorsession.moc"
