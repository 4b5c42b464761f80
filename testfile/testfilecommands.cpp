/*
 * Carries a test between an IniDocument and TestContents. Loading and reading turn the settings,
 * run options and question sections into the editor's form, and writing puts them back section by
 * section. writeTest serves both the save that edits the existing file and the two paths that
 * build a file from an empty document. Question numbers in a file may have gaps, while the
 * editor's never do.
 */
#include "testfilecommands.h"

#include "profilefile.h"

namespace TestFileCommands {

Loaded loadTestFile(const QString &path)
{
    Loaded result;
    const ProfileFile::Loaded loaded = ProfileFile(path).load();
    // A file that was not found at all fails with the status message; TooLarge counts as found, so
    // it loads as ok and carries a warning.
    if (!FileStore::foundFile(loaded.status)) {
        result.message = FileStore::statusMessage(loaded.status, path);
        return result;
    }
    result.ok = true;
    // Loaded as an unreadable file is, empty, after the message.
    if (loaded.status == FileStore::Status::TooLarge)
        result.message = FileStore::statusMessage(loaded.status, path);
    result.value = readTest(loaded.document);
    return result;
}

TestContents readTest(const IniDocument &doc)
{
    TestContents result;
    result.settings = TestSettings::read(doc);
    result.options = RunOptions::read(doc);
    EditorDocument &questions = result.document;
    const QList<int> numbers = TestLayout::questionNumbers(doc, TestLayout::lastQuestion(doc));
    questions.reserve(int(numbers.size()));
    // addQuestion appends, so questions are renumbered by position: file sections numbered 0 and 2
    // become editor questions 0 and 1.
    for (const int n : numbers) {
        const TestLayout::Question question
                = TestLayout::readQuestion(doc, TestLayout::questionSection(n));
        // Only options whose keys the section listing reaches are loaded.
        QStringList answers;
        answers.reserve(question.options.size());
        for (const TestLayout::Option &option : question.options) {
            if (option.listed)
                answers.append(option.text);
        }
        questions.addQuestion(question.text.isNull()
                                      ? TestLayout::NoQuestionText
                                      : TestLayout::questionTextFromFile(question.text),
                              answers);
        // The question just added is the last one, and keeping its option order is the opposite of
        // the file's shuffle flag.
        questions.setKeepsOptionOrder(questions.questionCount() - 1, !question.shuffle);
    }
    questions.setCurrentQuestion(-1);
    return result;
}

namespace {

void writeTest(IniDocument &doc, const TestContents &test)
{
    test.settings.write(doc);
    const EditorDocument &questions = test.document;
    // With no questions this stores -1.
    doc.writeInteger(TestLayout::SettingsSection, TestLayout::LastQuestionKey,
                     questions.questionCount() - 1);
    test.options.write(doc);
    for (int n = 0; n < questions.questionCount(); ++n) {
        const QString section = TestLayout::questionSection(n);
        const QStringList answers = questions.answers(n);
        doc.writeString(section, TestLayout::QuestionTextKey,
                        TestLayout::questionTextToFile(questions.questionText(n)));
        doc.writeInteger(section, TestLayout::LastAnswerKey, int(answers.size()) - 1);
        for (int k = 0; k < answers.size(); ++k)
            doc.writeString(section, TestLayout::answerKey(k), answers[k]);
        // Written only where it is off or already in the file, as the
        // test's own run options are.
        const bool keep = questions.keepsOptionOrder(n);
        if (keep || doc.valueExists(section, TestLayout::ShuffleKey))
            doc.writeBool(section, TestLayout::ShuffleKey, !keep);
    }
}

} // namespace

Saved saveTestFile(const QString &path, const TestContents &test)
{
    return ProfileFile(path).edit([&](IniDocument &doc) { writeTest(doc, test); });
}

QByteArray newTestFileBytes(const TestContents &test)
{
    // Starting from an empty document, the sections come out in the order in which writeTest first
    // writes them.
    IniDocument doc;
    writeTest(doc, test);
    return doc.toBytes();
}

Saved replaceTestFile(const QString &path, const TestContents &test)
{
    // Unlike saveTestFile, the old file is never read, so neither its stray sections nor an
    // unreadable file stop the write.
    return FileStore::write(path, newTestFileBytes(test));
}

Saved createTestFile(const QString &path, const QDateTime &now)
{
    return ProfileFile(path).writeDateTime(TestLayout::SettingsSection, TestLayout::CreatedKey,
                                           now);
}

} // namespace TestFileCommands
