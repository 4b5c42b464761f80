/*
 * Drives the test editor's main window through Qt Test as a user would, with mouse clicks, key
 * presses and answers to the boxes and dialogs it opens, then checks both the widgets and the test
 * file written to disk. Each test builds an Editor, which owns a spool object and the form and
 * looks up the question list, the two memos and the add and delete buttons by object name. A
 * handler for a modal box or dialog is set up before the action that brings it up, and several
 * helpers here wrap that pattern for the delete, report, paper and save-changes boxes. Fixtures
 * that a test edits or saves are first copied into a QTemporaryDir. Data-driven tests carry
 * std::function values in their rows to say how each box is answered.
 */
#include "spoolinforce.h"
#include "cp1251.h"
#include "mform.h"
#include "profilefile.h"
#include "singleinstance.h"
#include "startup.h"
#include "modalwindows.h"
#include "pdftext.h"
#include "testfiles.h"
#include "version.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>

#include <functional>

// Registers these types with Qt's meta-type system so that QTest::addColumn and QFETCH can hold
// them in data rows; the function types carry per-row commands and answers.
Q_DECLARE_METATYPE(std::function<void(TForm1 &)>)
Q_DECLARE_METATYPE(std::function<void(const QString &)>)
Q_DECLARE_METATYPE(Interchange::Format)
Q_DECLARE_METATYPE(std::function<void(QMessageBox *)>)

namespace {

// Presses the button of a message box that has this text.
void press(QMessageBox *box, const QString &text)
{
    // Buttons are matched by their exact caption; if none matches, nothing is clicked.
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
}

// Answers the next "Удалить вопрос N?" with Да.
void confirmNextDeletion()
{
    // QVERIFY and QCOMPARE inside these handlers return from the lambda alone, so a failed check
    // is recorded without leaving the calling test function; the object name check catches a
    // different message box coming up in place of the delete confirmation.
    whenModalOf<QMessageBox>([](QMessageBox *box) {
        QCOMPARE(box->objectName(), QStringLiteral("DeleteQuestionBox"));
        press(box, QStringLiteral("Да"));
    });
}

// Picks the filter in the next file dialog as a person would, with the
// arrow keys on its list of file types, then chooses path.
void chooseFilterAndPath(const QString &filter, const QString &path)
{
    // The file type list is found by "fileTypeCombo", the object name Qt gives it in its own
    // widget-based file dialog.
    whenModalOf<QFileDialog>([filter, path](QFileDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        QVERIFY(types);
        const int wanted = types->findText(filter);
        QVERIFY2(wanted >= 0, qPrintable(filter));
        // Down is pressed only while the current entry is above the wanted one, so the wanted
        // filter must be at or below the current one; if it is already current, no key is sent.
        // From index 0 to an entry at index 2 takes two presses.
        while (types->currentIndex() < wanted)
            QTest::keyClick(types, Qt::Key_Down);
        // The filter is set before the path is typed, because the format is read from the chosen
        // filter rather than from the name's extension.
        typeIntoDialog(path);
    });
}

// What the next report box showed: its text and the lines below it.
struct SeenReport
{
    // The box's main text, as QMessageBox::text returns it.
    QString text;
    // The listed lines, split on newlines; an empty list still splits into one empty string, so a
    // count of lines only means something when at least one line was listed.
    QStringList lines;
    // NoIcon, together with an empty text, is what stays when no report box came up.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The caller keeps seen alive until the box has come and gone, since the handler writes through
// the pointer while the box is shown and then closes it with OK.
void answerNextReport(SeenReport *seen)
{
    whenModalOf<QMessageBox>([seen](QMessageBox *box) {
        QCOMPARE(box->objectName(), QStringLiteral("ReportBox"));
        seen->text = box->text();
        seen->icon = box->icon();
        // The lines are held in a plain text edit inside the box, found by its object name.
        auto *lines = box->findChild<QPlainTextEdit *>("ReportLines");
        QVERIFY(lines);
        seen->lines = lines->toPlainText().split(u'\n');
        box->button(QMessageBox::Ok)->click();
    });
}

// Answers the next "С ключом ответов" dialog.
void answerPaperDialog(bool withKey)
{
    // whenModal accepts any modal widget, so the object name is what identifies the paper dialog.
    whenModal([withKey](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("PaperDialog"));
        auto *key = modal->findChild<QCheckBox *>("WithKey");
        QVERIFY(key);
        QCOMPARE(key->text(), QStringLiteral("С ключом ответов"));
        QVERIFY(!key->isChecked()); // students' copies are the usual ones
        if (withKey)
            QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(5, key->height() / 2));
        QTest::keyClick(modal, Qt::Key_Return);
    });
}

// Clicks the button with this caption in the next "save changes?" box.
void answerSaveChanges(const QString &button, bool *asked)
{
    // Captured by value: button and asked are copied into the handler, which runs later, after
    // this function has returned, so asked must point at a variable that outlives the box.
    whenModal([=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Сохранить изменения в тесте?"));
        *asked = true;
        for (QAbstractButton *b : box->buttons()) {
            // Returning the click ends the handler so no other button is tried; reaching QFAIL
            // means no button had this caption.
            if (b->text() == button)
                return b->click();
        }
        QFAIL("no such button");
    });
}

// A test in dir whose questions have these texts and no options.
QString questionsTitled(const QTemporaryDir &dir, const QStringList &texts)
{
    // Writes a minimal test file: LastQ holds the index of the last question and each text goes
    // into its own section. For three texts, LastQ is 2 and sections Q0, Q1 and Q2 each get a
    // QLabel key.
    const QString path = dir.filePath("t.quivara");
    const Outcome written = ProfileFile(path).edit([&](IniDocument &doc) {
        doc.writeInteger("Test", "LastQ", int(texts.size()) - 1);
        for (int n = 0; n < texts.size(); ++n)
            doc.writeString(QStringLiteral("Q%1").arg(n), "QLabel", texts[n]);
    });
    // On a failed write the path comes back empty, which an Editor takes as no file at all.
    return written.ok ? path : QString();
}

// Holds one open editor window for a test, built from an optional path, and keeps pointers to the
// widgets most tests act on. An empty path opens the window with no test loaded, as startEmpty
// checks.
struct Editor
{
    // The form is shown at once so clicks and keys reach real widgets; the child pointers are
    // looked up afterwards by object name and are null if the form has no such child.
    explicit Editor(const QString &path = QString())
        : form(spool, path)
    {
        form.show();
        list = form.findChild<QListWidget *>("Qlist");
        question = form.findChild<QPlainTextEdit *>("QLabel");
        answers = form.findChild<QPlainTextEdit *>("AnsList");
        add = form.findChild<QPushButton *>("QAddButton");
        del = form.findChild<QPushButton *>("QDelButton");
    }
    // Reads every list entry's text in row order; these are the shortened captions, not the full
    // question texts.
    QStringList captions() const
    {
        QStringList c;
        for (int i = 0; i < list->count(); ++i)
            c.append(list->item(i)->text());
        return c;
    }
    // Clicks the centre of the row's rectangle on the viewport, as a mouse would, so selection
    // goes through the list's own mouse handling; the row must exist for the rectangle to be
    // valid.
    void click(int row)
    {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Replaces a memo's whole text by keystrokes: Ctrl+A and Delete clear it, then each line is
    // typed with Return between lines. "*Рим\nМилан" becomes "*Рим", Return, "Милан"; an empty
    // text only clears the memo; "a\n\nb" sends two Returns with nothing typed between them.
    void retype(QPlainTextEdit *memo, const QString &text)
    {
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            typeText(memo, lines[i]);
        }
    }

    // Declared before form, so by C++ member order it is built first, handed to the form's
    // constructor, and destroyed after the form.
    SpoolInForce spool;
    TForm1 form;
    // These point into the form's children and go away with the form.
    QListWidget *list;
    QPlainTextEdit *question;
    QPlainTextEdit *answers;
    QPushButton *add;
    QPushButton *del;
};

} // namespace

// Qt Test runs the private slots in the order declared; each slot with a _data partner runs once
// per row that partner adds.
class TstMForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startEmpty();
    void startWithFile();
    void missingFileOnCommandLine();
    void addAndEditQuestions();
    void addedQuestionIsTypedAtOnce();
    void optionsAreTypedLines();
    void deleteSelectsNeighbour_data();
    void deleteSelectsNeighbour();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void saveWarnsOfUnfinishedQuestions_data();
    void saveWarnsOfUnfinishedQuestions();
    void clearedTextGetsPlaceholderWhenLeft();
    void clickingShownQuestionKeepsMemos();
    void typingInListSearchesCaptions();
    void onlyStorableCharacters();
    void newOpenSaveAndSaveAs();
    void unsavedChangesPrompt_data();
    void unsavedChangesPrompt();
    void failedSaveReportsAndKeepsEditing();
    void secondInstance();
    void staleLockDoesNotBlock();
    void aboutBoxIgnoresEscape();
    void keyboardAndAccessibility();
    void questionsPageGeometry();
    void listKeepsItsSelection();
    void deleteWithNothingSelectedDeletesNothing();
    void titleShowsPathAsItIs();
    void fileDialogsShowCaptionAlone();
    void boxesCentreOnScreen();
    void aboutBoxLinkFontAndBevels();
    void settingsPageTabOrder();
    void typeAheadStartsAfreshAfterAPause();
    void saveDialogOffersLastChosenName();
    void runPageShowsAndSetsKeys();
    void gradeThresholds();
    void keepOrderPerQuestion();
    void importShowsReportAndStaysUntitled();
    void closingAnImportedTestSavesItAsNew();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void paperItemsNeedATest();
    void paperHoldsTheTest_data();
    void paperHoldsTheTest();
};

void TstMForm::initTestCase()
{
    // By default, closing the last visible window would quit the application; several tests close
    // their form, and the event loop must keep working for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TstMForm::startEmpty()
{
    Editor e;
    QCOMPARE(e.form.windowTitle(), QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    QCOMPARE(e.form.width(), 662);
    // The menu bar's height is taken off, so this compares the height below the menu.
    QCOMPARE(e.form.height() - e.form.menuBar()->height(), 449);
    const QPoint offCentre
            = e.form.frameGeometry().center() - e.form.screen()->availableGeometry().center();
    // Measured from the frame's centre to the centre of the screen's available area; up to 4
    // pixels in all is allowed, so 3 across and 1 down still passes.
    QVERIFY2(offCentre.manhattanLength() <= 4, "the window is not centred on its screen");
    // With no test loaded the page tabs stay hidden, and of the three actions checked here only N7
    // is enabled.
    QVERIFY(!e.form.findChild<QWidget *>("Pages")->isVisible());
    QVERIFY(!e.form.findChild<QAction *>("N3")->isEnabled());
    QVERIFY(!e.form.findChild<QAction *>("N4")->isEnabled());
    QVERIFY(e.form.findChild<QAction *>("N7")->isEnabled());
    QCOMPARE(e.form.findChild<QAction *>("N12")->text(),
             QStringLiteral("Помощь и обсуждение  на форуме"));
    // Nothing to lose: closing asks nothing.
    QVERIFY(e.form.close());
}

void TstMForm::startWithFile()
{
    // Opened from the shared data folder, since nothing in this test saves.
    const QString path = dataPath("capitals.quivara");
    Editor e(path);
    QCOMPARE(e.form.windowTitle(), "Quivara Builder " QUIVARA_VERSION " - " + path);
    auto *pages = e.form.findChild<QTabWidget *>("Pages");
    QVERIFY(pages->isVisible());
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("QPage"));
    QCOMPARE(e.captions(), (QStringList{"Столица Франции?", "Столица Италии?"}));
    // Loading selects no question, so both memos stay disabled until a row is clicked.
    QVERIFY(e.list->selectedItems().isEmpty());
    QVERIFY(!e.question->isEnabled());
    QVERIFY(!e.answers->isEnabled());
    QCOMPARE(e.form.findChild<QLineEdit *>("TestName")->text(), QStringLiteral("Столицы"));
    QCOMPARE(e.form.findChild<QLineEdit *>("Author")->text(), QStringLiteral("Иванов"));
    QVERIFY(!e.form.findChild<QCheckBox *>("AllowFinish")->isChecked());
    QVERIFY(e.form.findChild<QCheckBox *>("ShowResult")->isChecked());
    QVERIFY(!e.form.findChild<QCheckBox *>("ExitOnComplete")->isChecked());
    QVERIFY(e.form.findChild<QAction *>("N3")->isEnabled());
    // Loading alone does not mark the test modified.
    QVERIFY(!e.form.isModified());
    e.click(1);
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Италии?"));
    // The option marked correct keeps its leading asterisk in the memo.
    QCOMPARE(e.answers->toPlainText(), QStringLiteral("*Рим\nМилан"));
    // Merely showing a question leaves the test unmodified too.
    QVERIFY(!e.form.isModified());
}

void TstMForm::missingFileOnCommandLine()
{
    SeenMessage seen;
    // The message comes from inside the form's constructor, so its handler has to be set up before
    // the form is built.
    answerNextMessage(&seen);
    SpoolInForce spool;
    TForm1 form(spool, "нет/такого.quivara");
    QCOMPARE(seen.text, QStringLiteral("Файл \"нет/такого.quivara\" не существует!"));
    QCOMPARE(seen.title, QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    // The absent file's name is not kept: the form ends up with no file and a plain title.
    QVERIFY(form.fileName().isEmpty());
}

void TstMForm::addAndEditQuestions()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    // Adding appends a placeholder question after the two loaded ones and selects it, so it sits
    // at row 2.
    QTest::mouseClick(e.add, Qt::LeftButton);
    QCOMPARE(e.captions().last(), QStringLiteral("Без текста задания"));
    QCOMPARE(e.list->currentRow(), 2);
    QVERIFY(e.question->isEnabled());
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Без текста задания"));
    QCOMPARE(e.answers->toPlainText(), QString());

    e.retype(e.question, "Столица Испании и её крупнейший город?");
    // The caption follows every keystroke.
    QCOMPARE(e.captions().last(), QStringLiteral("Столица Испании и её крупнейши..."));
    // The document holds the full text, not the shortened caption.
    QCOMPARE(e.form.document().questionText(2),
             QStringLiteral("Столица Испании и её крупнейший город?"));
    e.retype(e.answers, "*Мадрид\nБарселона");
    QCOMPARE(e.form.document().answers(2), (QStringList{"*Мадрид", "Барселона"}));
    QVERIFY(e.form.isModified());
}

void TstMForm::addedQuestionIsTypedAtOnce()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    QVERIFY(QTest::qWaitForWindowActive(&e.form));
    // Focus starts on the list, so the check below proves the add button itself moved it to the
    // question memo.
    e.list->setFocus();
    // A click on "Добавить", then typing, with no click in the text first.
    QTest::mouseClick(e.add, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), e.question);
    // Keys go to whatever has focus, so the text only reaches the memo if focus really moved
    // there.
    typeText(QApplication::focusWidget(), "Столица Испании?");
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Испании?"));
    QCOMPARE(e.form.document().questionText(2), QStringLiteral("Столица Испании?"));
    QCOMPARE(e.captions().last(), QStringLiteral("Столица Испании?"));
}

void TstMForm::optionsAreTypedLines()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    e.click(0);
    const QString wide(200, u'ш');
    // Five typed lines become four options: the empty line is dropped, while the line of three
    // spaces is kept as it is.
    e.retype(e.answers, "Лион\n\n*Париж\n   \n" + wide);
    // The 200-character line wraps to several screen lines in the memo yet stays one option.
    QVERIFY(e.answers->document()->lastBlock().layout()->lineCount() > 1); // wraps on screen
    QCOMPARE(e.form.document().answers(0), (QStringList{"Лион", "*Париж", "   ", wide}));
}

void TstMForm::deleteSelectsNeighbour_data()
{
    // Each row gives how many questions the test has, which row is deleted and which row should be
    // current afterwards. Deleting the first of three selects the former second, now at row 0;
    // deleting the middle one selects the one before it, also row 0; deleting the last selects the
    // new last, row 1; deleting the only question leaves -1, no current row.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selected");
    QTest::newRow("first-of-three") << 3 << 0 << 0;
    QTest::newRow("middle-of-three") << 3 << 1 << 0;
    QTest::newRow("last-of-three") << 3 << 2 << 1;
    QTest::newRow("only-one") << 1 << 0 << -1;
}

void TstMForm::deleteSelectsNeighbour()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, selected);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    // A test file with LastQ of -1 holds no questions, so the list starts empty and only the
    // questions added below are in it.
    QVERIFY(ProfileFile(path).writeInteger("Test", "LastQ", -1).ok);
    Editor e(path);
    const QStringList texts{"Ноль", "Один", "Два"};
    for (int i = 0; i < count; ++i) {
        // Each add selects the new question, so the two retypes fill that question.
        e.add->click();
        e.retype(e.question, texts[i]);
        e.retype(e.answers, texts[i] + "-ответ");
    }
    e.click(deleted);
    // The confirmation handler is set before the click that asks for it.
    confirmNextDeletion();
    QTest::mouseClick(e.del, Qt::LeftButton);
    // The expected captions are the first count texts minus the deleted one; with count 3 and
    // deleted 1 that leaves "Ноль" and "Два".
    QStringList left = texts.mid(0, count);
    left.removeAt(deleted);
    QCOMPARE(e.captions(), left);
    QCOMPARE(e.list->currentRow(), selected);
    // With no current row the memos are disabled and empty; otherwise they show the selected
    // question and its single option, typed as its text plus "-ответ".
    QCOMPARE(e.question->isEnabled(), selected >= 0);
    QCOMPARE(e.question->toPlainText(), selected >= 0 ? left[selected] : QString());
    QCOMPARE(e.answers->toPlainText(), selected >= 0 ? left[selected] + "-ответ" : QString());
    // With nothing selected, "Удалить" does nothing.
    if (selected < 0) {
        e.del->click();
        QCOMPARE(e.list->count(), 0);
    }
}

void TstMForm::deleteAsksFirst_data()
{
    using Answer = std::function<void(QMessageBox *)>;
    // Each row pairs a way of answering the confirmation with the captions that should remain.
    // Only Да removes the second question; Нет, Return and Escape all keep both, so Return falls
    // on Нет rather than Да.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("yes") << Answer([](QMessageBox *box) { press(box, "Да"); })
                         << QStringList{"Столица Франции?"};
    QTest::newRow("no") << Answer([](QMessageBox *box) { press(box, "Нет"); })
                        << QStringList{"Столица Франции?", "Столица Италии?"};
    QTest::newRow("enter-means-no")
            << Answer([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); })
            << QStringList{"Столица Франции?", "Столица Италии?"};
    QTest::newRow("escape") << Answer([](QMessageBox *box) {
        QTest::keyClick(box, Qt::Key_Escape);
    }) << QStringList{"Столица Франции?", "Столица Италии?"};
}

void TstMForm::deleteAsksFirst()
{
    using Answer = std::function<void(QMessageBox *)>;
    QFETCH(Answer, answer);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    e.click(1);
    SeenMessage seen;
    // The handler records the box's text and title before answering, so they can be checked after
    // the box has closed.
    whenModalOf<QMessageBox>([&](QMessageBox *box) {
        seen.text = box->text();
        seen.title = box->windowTitle();
        answer(box);
    });
    e.del->click();
    // Row 1 is named as question 2: the box counts questions from one.
    QCOMPARE(seen.text, QStringLiteral("Удалить вопрос 2?"));
    QCOMPARE(seen.title, QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    QCOMPARE(e.captions(), left);
    // The document's count agrees with the list, so a refusal changes neither.
    QCOMPARE(e.form.document().questionCount(), int(left.size()));
}

void TstMForm::saveWarnsOfUnfinishedQuestions_data()
{
    using Answer = std::function<void(QMessageBox *)>;
    // Rows pair an answer to the unfinished-question warning with whether the file should change.
    // Only "Сохранить всё равно" writes the file; Отмена and Return both leave it as it was.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save-anyway") << Answer([](QMessageBox *box) {
        press(box, "Сохранить всё равно");
    }) << true;
    QTest::newRow("cancel") << Answer([](QMessageBox *box) { press(box, "Отмена"); }) << false;
    QTest::newRow("enter-means-cancel")
            << Answer([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }) << false;
}

void TstMForm::saveWarnsOfUnfinishedQuestions()
{
    using Answer = std::function<void(QMessageBox *)>;
    QFETCH(Answer, answer);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    // Raw bytes before any edit, compared after the save attempt to tell whether anything was
    // written.
    const QByteArray before = fileContents(path);
    Editor e(path);
    QListWidgetItem *second = e.list->item(1);
    QVERIFY(second->icon().isNull());
    e.click(1);
    e.retype(e.answers, "Рим\nМилан"); // no option marked correct now
    // The list marks the question at once, and says why.
    QVERIFY(!second->icon().isNull());
    QCOMPARE(second->toolTip(), QStringLiteral("Нет правильного варианта"));
    // Assistive technology gets the same reason through the accessible description as the tooltip
    // gives on screen.
    QCOMPARE(second->data(Qt::AccessibleDescriptionRole).toString(), second->toolTip());
    // Only the question lacking a correct option is marked; the untouched first one keeps no icon.
    QVERIFY(e.list->item(0)->icon().isNull());

    SeenMessage seen;
    whenModalOf<QMessageBox>([&](QMessageBox *box) {
        seen.text = box->text();
        QCOMPARE(box->objectName(), QStringLiteral("UnfinishedQuestionsBox"));
        answer(box);
    });
    e.form.findChild<QAction *>("N3")->trigger();
    QCOMPARE(seen.text, QStringLiteral("В вопросе 2 нет правильного варианта"));
    QCOMPARE(fileContents(path) != before, saved);
    // A declined save leaves the test modified; an accepted one clears the flag.
    QCOMPARE(e.form.isModified(), !saved);

    // Put right, the mark goes and a save asks nothing.
    e.retype(e.answers, "*Рим\nМилан");
    QVERIFY(second->icon().isNull());
    QCOMPARE(second->toolTip(), QString());
    // No handler is set here: with every question finished, the save is expected to bring up no
    // box at all.
    e.form.findChild<QAction *>("N3")->trigger();
    QVERIFY(!e.form.isModified());
}

void TstMForm::clearedTextGetsPlaceholderWhenLeft()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    e.click(0);
    // Clearing the memo stores an empty text at first; the placeholder is only put in once another
    // question is picked.
    e.retype(e.question, "");
    QCOMPARE(e.form.document().questionText(0), QString());
    e.click(1);
    QCOMPARE(e.form.document().questionText(0), QStringLiteral("Без текста задания"));
    QCOMPARE(e.captions().first(), QStringLiteral("Без текста задания"));
    // The memo now shows the second question, so the first question's placeholder was not carried
    // into it.
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Италии?"));
}

void TstMForm::clickingShownQuestionKeepsMemos()
{
    Editor e(dataPath("capitals.quivara"));
    e.click(0);
    e.question->setFocus();
    QTest::keyClick(e.question, Qt::Key_End);
    QTest::keyClicks(e.question, "!");
    // Typing '!' at the end gives the memo one undo step to lose if it were refilled.
    QVERIFY(e.question->document()->isUndoAvailable());
    e.click(0);
    // Refilling the memo would have cleared its undo history.
    QVERIFY(e.question->document()->isUndoAvailable());
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Франции?!"));
}

void TstMForm::typingInListSearchesCaptions()
{
    QTemporaryDir dir;
    // The first entry, "Бета", matches none of the letters typed below, so a match on it would
    // show the search was not used.
    Editor e(questionsTitled(dir, {"Бета", "альфа", "Альфа-2"}));
    e.list->setFocus();
    // Matching ignores case and looks at the start of the caption: "АЛЬФА-" matches "Альфа-2" but
    // not "альфа", which has no hyphen.
    typeText(e.list, "АЛЬФА-");
    QCOMPARE(e.list->currentRow(), 2);
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Альфа-2")); // selecting shows it
    QTest::keyClick(e.list, Qt::Key_Backspace);
    QCOMPARE(e.list->currentRow(), 1); // "альфа" is the first that begins with "АЛЬФА"
    // Five more backspaces take off the five remaining letters of "АЛЬФА".
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(e.list, Qt::Key_Backspace);
    QCOMPARE(e.list->currentRow(), 0); // no letters left: the first entry
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Бета"));
}

void TstMForm::onlyStorableCharacters()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    e.click(0);
    e.retype(e.question, QStringLiteral("Вопрос \u4E2D\u00E9 №1"));
    QCOMPARE(e.form.document().questionText(0), QStringLiteral("Вопрос ?? №1"));
    // Pasted text goes through the same conversion; the emoji, two UTF-16 units, still becomes a
    // single '?'.
    QApplication::clipboard()->setText(QStringLiteral("*Да \U0001F600"));
    e.retype(e.answers, "");
    QTest::keyClick(e.answers, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.form.document().answers(0), QStringList{"*Да ?"});
    auto *name = e.form.findChild<QLineEdit *>("TestName");
    name->setFocus();
    name->selectAll();
    // The name field converts as it is typed, so the field itself shows the '?'.
    typeText(name, QStringLiteral("Тест \u4E2D"));
    QCOMPARE(name->text(), QStringLiteral("Тест ?"));

    // A question text holds what a read returns, no more.
    e.retype(e.question, "");
    // 3000 characters are pasted and the document keeps 2047 of them.
    QApplication::clipboard()->setText(QString(3000, u'я'));
    QTest::keyClick(e.question, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.form.document().questionText(0).size(), 2047);
}

void TstMForm::newOpenSaveAndSaveAs()
{
    QTemporaryDir dir;
    const QString created = dir.filePath("новый.quivara");
    Editor e;
    // The dialog handler is set first because N7 asks for a file name and writes the new test
    // there.
    chooseInDialog(created);
    e.form.findChild<QAction *>("N7")->trigger();
    QCOMPARE(e.form.fileName(), created);
    // The new file is written at once, in sections with CRLF line endings, before any question is
    // added.
    QVERIFY(fileContents(created).startsWith("[Test]\r\nCreated="));
    QCOMPARE(e.form.findChild<QLineEdit *>("TestName")->text(),
             QStringLiteral("Еще один тест для Quivara"));
    QCOMPARE(e.list->count(), 0);

    e.add->click();
    e.retype(e.question, "Столица Италии?");
    e.retype(e.answers, "*Рим\nМилан");
    // ShowResult starts checked in a new test, so this click turns it off and the save writes
    // ShowResult=0.
    e.form.findChild<QCheckBox *>("ShowResult")->click();
    e.form.findChild<QAction *>("N3")->trigger();
    QVERIFY(!e.form.isModified());
    QVERIFY(fileContents(created).contains("ShowResult=0\r\n"));
    // Text is stored in Windows-1251, so the expected bytes are encoded the same way before
    // comparing; the options are the last keys in the file.
    QVERIFY(fileContents(created).endsWith(Cp1251::encode("A0=*Рим\r\nA1=Милан\r\n")));

    const QString copy = dir.filePath("копия");
    chooseInDialog(copy);
    e.form.findChild<QAction *>("N4")->trigger();
    const QString copyPath = copy + ".quivara"; // the default extension is added
    QCOMPARE(e.form.fileName(), copyPath);
    QCOMPARE(e.form.windowTitle(), "Quivara Builder " QUIVARA_VERSION " - " + copyPath);
    // Save as leaves no question selected, so row 0 is clicked again before editing.
    QVERIFY(e.list->selectedItems().isEmpty());
    e.click(0);
    e.retype(e.question, "Столица Франции?");
    e.form.findChild<QAction *>("N3")->trigger();
    QVERIFY(fileContents(copyPath).contains(Cp1251::encode("Столица Франции?")));
    // The edit after Save as went only to the copy; the first file still holds the Italian
    // question alone.
    QVERIFY(!fileContents(created).contains(Cp1251::encode("Столица Франции?")));

    // Open goes back to the first file.
    chooseInDialog(created);
    // The first file is loaded back, showing its single question.
    e.form.findChild<QAction *>("N2")->trigger();
    QCOMPARE(e.form.fileName(), created);
    QCOMPARE(e.captions(), QStringList{"Столица Италии?"});
}

using Command = std::function<void(TForm1 &)>;

void TstMForm::unsavedChangesPrompt_data()
{
    // Each row runs one command while the author field holds an unsaved edit, answers the
    // save-changes box, and says what should follow. In "new-yes", Да saves the edit to
    // capitals.quivara, the file dialog that follows names new.quivara, the window stays shown on
    // the new test and the author field no longer holds the edit. With Отмена every command stops:
    // nothing is saved, no dialog follows, and the file and the edit stay.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("fixtures"); // copied into the test's folder first
    QTest::addColumn<QString>("answer");
    // The name chosen in the file dialog that follows the answer; none when
    // no dialog comes.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("reportShown");  // what an import skipped (an essay)
    QTest::addColumn<bool>("saved");        // the edit reached the test's file
    QTest::addColumn<QString>("fileAfter"); // the editor's file, in the folder; none
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<bool>("editKept"); // the edited field still holds the edit

    // Each command is what a user would pick: closing the window or triggering a menu action found
    // by object name.
    const Command close = [](TForm1 &form) { form.close(); };
    const Command create = [](TForm1 &form) { form.findChild<QAction *>("N7")->trigger(); };
    const Command open = [](TForm1 &form) { form.findChild<QAction *>("N2")->trigger(); };
    const Command import = [](TForm1 &form) { form.findChild<QAction *>("ImportItem")->trigger(); };
    const QString test = QStringLiteral("capitals.quivara");
    const QString other = QStringLiteral("three_questions.quivara");
    const QString gift = QStringLiteral("capitals.gift");
    const QString yes = QStringLiteral("Да"), no = QStringLiteral("Нет");
    const QString cancel = QStringLiteral("Отмена");

    QTest::newRow("close-yes") << close << QStringList() << yes << QString() << false << true
                               << test << false << true;
    QTest::newRow("close-no") << close << QStringList() << no << QString() << false << false << test
                              << false << true;
    QTest::newRow("close-cancel") << close << QStringList() << cancel << QString() << false << false
                                  << test << true << true;
    QTest::newRow("new-yes") << create << QStringList() << yes << "new.quivara" << false << true
                             << "new.quivara" << true << false;
    QTest::newRow("new-no") << create << QStringList() << no << "new.quivara" << false << false
                            << "new.quivara" << true << false;
    QTest::newRow("new-cancel") << create << QStringList() << cancel << QString() << false << false
                                << test << true << true;
    QTest::newRow("open-yes") << open << QStringList{other} << yes << other << false << true
                              << other << true << false;
    QTest::newRow("open-no") << open << QStringList{other} << no << other << false << false << other
                             << true << false;
    QTest::newRow("open-cancel") << open << QStringList{other} << cancel << QString() << false
                                 << false << test << true << true;
    // The imported test has no file until it is saved.
    QTest::newRow("import-yes") << import << QStringList{gift} << yes << gift << true << true
                                << QString() << true << false;
    // With Нет the edit is dropped, but the import still goes ahead and reports what it skipped.
    QTest::newRow("import-no") << import << QStringList{gift} << no << gift << true << false
                               << QString() << true << false;
    QTest::newRow("import-cancel") << import << QStringList{gift} << cancel << QString() << false
                                   << false << test << true << true;
}

void TstMForm::unsavedChangesPrompt()
{
    QFETCH(Command, command);
    QFETCH(QStringList, fixtures);
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, reportShown);
    QFETCH(bool, saved);
    QFETCH(QString, fileAfter);
    QFETCH(bool, shownAfter);
    QFETCH(bool, editKept);
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    // Extra fixtures sit beside the edited test, so the file dialog can pick them by name from the
    // same folder.
    for (const QString &fixture : fixtures)
        QVERIFY(QFile::exists(copyOf(dir, fixture)));
    Editor e(path);
    // A programmatic edit of the author field is enough for each command to ask about unsaved
    // changes.
    e.form.findChild<QLineEdit *>("Author")->setText("Петров");

    bool asked = false;
    // Handlers are set in the order the windows are expected: the save box, then a file dialog,
    // then the report.
    answerSaveChanges(answer, &asked);
    // A value no dialog would offer, so the test can tell a dialog that offered an empty name from
    // no dialog at all.
    const QString notShown = "<not shown>";
    QString offered = notShown;
    if (!chosen.isEmpty())
        chooseInDialog(dir.filePath(chosen), &offered); // after the question
    SeenReport report;
    if (reportShown)
        answerNextReport(&report);
    command(e.form);
    QVERIFY(asked);

    // The edit reached the old file only if "Author=Петров", in the file's code page, is in it.
    QCOMPARE(fileContents(path).contains(Cp1251::encode("Author=Петров")), saved);
    // An empty fileAfter stands for no file at all, as after an import.
    QCOMPARE(e.form.fileName(), fileAfter.isEmpty() ? QString() : dir.filePath(fileAfter));
    QCOMPARE(e.form.isVisible(), shownAfter);
    QCOMPARE(offered != notShown, !chosen.isEmpty());
    QCOMPARE(report.text.isEmpty(), !reportShown);
    QCOMPARE(e.form.findChild<QLineEdit *>("Author")->text() == QStringLiteral("Петров"), editKept);
}

void TstMForm::failedSaveReportsAndKeepsEditing()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    Editor e(path);
    e.click(0);
    e.retype(e.question, "Изменено");
    // Something else takes the file's place, so it cannot be written.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    SeenMessage seen;
    // The error comes as a message box, so its handler is set before the save is tried.
    answerNextMessage(&seen);
    e.form.findChild<QAction *>("N3")->trigger();
    QCOMPARE(seen.text, QStringLiteral("Unable to write to %1.").arg(path));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    // A failed save keeps the test modified and the edit in the document, so nothing typed is
    // lost.
    QVERIFY(e.form.isModified());
    QCOMPARE(e.form.document().questionText(0), QStringLiteral("Изменено"));
}

void TstMForm::secondInstance()
{
    QTemporaryDir dir;
    // Both instances use the same temporary folder, where the lock is kept, so the second sees the
    // first.
    SingleInstance first(dir.path());
    SpoolInForce spool;
    const std::unique_ptr<TForm1> form
            = startEditor(first, {"quivara-builder", dataPath("capitals.quivara")}, spool);
    QVERIFY(form);
    form->show();
    // Minimised so the check below can see the first window restored when a second start is tried.
    form->showMinimized();
    // The spy is attached before the second start so the request sent to the first instance is
    // counted.
    QSignalSpy forward(&first, &SingleInstance::showRequested);

    SingleInstance second(dir.path());
    SeenMessage seen;
    answerNextMessage(&seen);
    QVERIFY(!startEditor(second, {"/usr/bin/Quivara-Builder.bin"}, spool));
    QCOMPARE(seen.text, QStringLiteral("Quivara Builder уже запущен!"));
    // The message title comes from the program path given: "/usr/bin/Quivara-Builder.bin" yields
    // "Quivara-builder".
    QCOMPARE(seen.title, QStringLiteral("Quivara-builder"));
    // QTRY_COMPARE keeps processing events until the count reaches 1, since the request need not
    // arrive at once.
    QTRY_COMPARE(forward.count(), 1);
    QTRY_VERIFY(!form->isMinimized());
    QCOMPARE(programFileCaption("quivara-builder"), QStringLiteral("quivara-builder"));
}

void TstMForm::staleLockDoesNotBlock()
{
    QTemporaryDir dir;
    // A lock left by a process that no longer runs.
    QFile lock(QDir(dir.path()).filePath("Quivara Builder.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Three lines: a number, the program's name and this machine's host name.
    lock.write("2147483646\nquivara-builder\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleInstance instance(dir.path());
    // The left-over lock does not stop a new instance from running.
    QVERIFY(instance.tryToRun());
}

void TstMForm::aboutBoxIgnoresEscape()
{
    Editor e;
    bool stillOpen = false;
    QString caption;
    whenModal([&](QWidget *modal) {
        caption = modal->windowTitle();
        // Escape is sent while the box is up; the box should still be visible afterwards.
        QTest::keyClick(modal, Qt::Key_Escape);
        stillOpen = modal->isVisible();
        // The OK button is then clicked to close the box and let the trigger return.
        modal->findChild<QPushButton *>("OKButton")->click();
    });
    e.form.findChild<QAction *>("N10")->trigger();
    QCOMPARE(caption, QStringLiteral("О Quivara Builder"));
    QVERIFY(stillOpen);
}

void TstMForm::keyboardAndAccessibility()
{
    Editor e(dataPath("capitals.quivara"));
    e.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.form));
    // Reads the name QAccessible reports for a widget, which is what assistive technology
    // announces.
    auto name = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    QCOMPARE(name(e.form.findChild<QWidget *>("TestName")), QStringLiteral("Название:"));
    QCOMPARE(name(e.question), QStringLiteral("Текст задания:"));
    QCOMPARE(name(e.answers), QStringLiteral("Варианты ответа:"));
    QCOMPARE(name(e.list), QStringLiteral("Тестовые задания"));

    // The questions page in its tab order: list, question, delete, add, answers.
    e.list->setFocus();
    // End moves to the last of the two questions and Up back to the first, each showing its text
    // in the memo.
    QTest::keyClick(e.list, Qt::Key_End);
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Италии?"));
    QTest::keyClick(e.list, Qt::Key_Up);
    QCOMPARE(e.question->toPlainText(), QStringLiteral("Столица Франции?"));
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        // Tab goes to whatever has focus, so each step follows the real focus chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"QLabel", "QDelButton", "QAddButton", "AnsList"}));
}

void TstMForm::questionsPageGeometry()
{
    Editor e(dataPath("capitals.quivara"));
    // Geometry is only read once the window is exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    auto geometryOf
            = [&](const char *name) { return e.form.findChild<QWidget *>(name)->geometry(); };
    QCOMPARE(geometryOf("Qlist"), QRect(3, 3, 196, 374));
    QCOMPARE(geometryOf("QLabel"), QRect(205, 25, 446, 149));
    QCOMPARE(geometryOf("AnsList"), QRect(205, 202, 446, 132));
    QCOMPARE(geometryOf("Label4"), QRect(205, 340, 446, 37));
    QCOMPARE(geometryOf("QAddButton"), QRect(3, 383, 95, 25));
    QCOMPARE(geometryOf("QDelButton"), QRect(104, 383, 95, 25));
    // Larger by 100 × 50: each widget keeps to its anchored edges.
    e.form.resize(e.form.size() + QSize(100, 50));
    // Waited for, since the layout may apply the new size after the resize is handled. With 100 ×
    // 50 more: the list only grows taller, 374 to 424; the question memo only wider, 446 to 546;
    // the answers memo both ways, to 546 by 182; the label and the add button move down by 50, to
    // y 390 and 433.
    QTRY_COMPARE(geometryOf("Qlist"), QRect(3, 3, 196, 424));
    QCOMPARE(geometryOf("QLabel"), QRect(205, 25, 546, 149));
    QCOMPARE(geometryOf("AnsList"), QRect(205, 202, 546, 182));
    QCOMPARE(geometryOf("Label4"), QRect(205, 390, 546, 37));
    QCOMPARE(geometryOf("QAddButton"), QRect(3, 433, 95, 25));
}

void TstMForm::listKeepsItsSelection()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    e.click(1);
    // Ctrl+click and Ctrl+Space on the selected entry leave it selected.
    const QRect rect = e.list->visualItemRect(e.list->item(1));
    // A Ctrl+click on a selected entry leaves it selected and current here.
    QTest::mouseClick(e.list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    QCOMPARE(e.list->selectedItems().size(), 1);
    QCOMPARE(e.list->currentRow(), 1);
    e.list->setFocus();
    // Ctrl+Space is the keyboard form of the same toggle.
    QTest::keyClick(e.list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(e.list->selectedItems().size(), 1);
    // "Удалить" then deletes that question.
    confirmNextDeletion();
    e.del->click();
    QCOMPARE(e.captions(), QStringList{"Столица Франции?"});
}

void TstMForm::deleteWithNothingSelectedDeletesNothing()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    QCOMPARE(e.list->count(), 2);
    QVERIFY(e.list->selectedItems().isEmpty()); // as loaded
    // No confirmation handler is set; with no selection the delete button is expected to ask
    // nothing and remove nothing.
    e.del->click();
    QCOMPARE(e.list->count(), 2);
    QCOMPARE(e.form.document().questionCount(), 2);
}

void TstMForm::titleShowsPathAsItIs()
{
    QTemporaryDir dir;
    // The name holds "[*]", which Qt treats in a window title as the place for the modified mark;
    // the title should still show the path as it is.
    const QString path = dir.filePath("тест [*] звёздочки.quivara");
    QVERIFY(QFile::copy(dataPath("capitals.quivara"), path));
    Editor e(path);
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    // Read from the native window, where any placeholder handling has already been applied.
    QCOMPARE(e.form.windowHandle()->title(),
             QStringLiteral("Quivara Builder " QUIVARA_VERSION " - ") + path);
}

void TstMForm::fileDialogsShowCaptionAlone()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    for (const char *command : {"N2", "N4"}) { // Open and Save as
        QString shown;
        QStringList filters;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            // The combo shows the filter's caption without its pattern, while nameFilters still
            // carries "(*.quivara)".
            shown = dialog->findChild<QComboBox *>("fileTypeCombo")->currentText();
            filters = dialog->nameFilters();
            // Rejecting the dialog leaves the test as it was for the next command in the loop.
            dialog->reject();
        });
        e.form.findChild<QAction *>(command)->trigger();
        QCOMPARE(shown, QStringLiteral("Файлы тестов для Quivara"));
        QCOMPARE(filters, QStringList{"Файлы тестов для Quivara (*.quivara)"});
    }
}

void TstMForm::boxesCentreOnScreen()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    // Moved to the screen's top-left corner, so a box centred on the window rather than the screen
    // would be well off centre.
    e.form.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    QList<QPoint> offCentre;
    auto note = [&](QWidget *modal) {
        offCentre.append(offScreenCentre(modal));
        // The save-changes box is cancelled; any other modal, here the about box, is closed by its
        // OK button.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QStringLiteral("Отмена"))
                    return b->click();
            }
        } else
            modal->findChild<QPushButton *>("OKButton")->click();
    };
    whenModal(note);
    e.form.findChild<QAction *>("N10")->trigger(); // the about box
    e.click(0);
    e.retype(e.question, "Изменено");
    whenModal(note);
    // Cancelled, New leaves the edited test open.
    e.form.findChild<QAction *>("N7")->trigger(); // New asks about the changes
    // Both the about box and the save box were seen and measured.
    QCOMPARE(offCentre.size(), 2);
    for (const QPoint &off : offCentre)
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
}

void TstMForm::aboutBoxLinkFontAndBevels()
{
    Editor e;
    // Filled in by the handler while the about box is open.
    AboutBoxLook look;
    whenModal([&](QWidget *modal) {
        look = lookAtAboutBox(modal);
        modal->findChild<QPushButton *>("OKButton")->click();
    });
    e.form.findChild<QAction *>("N10")->trigger();
    QCOMPARE(look.linkFamily, look.boxFamily); // the box's own font, not the runner's Tahoma
    // The link's style has an underline and the colour #0000ff.
    QVERIFY(look.link.contains("underline") && look.link.contains("#0000ff"));
    QCOMPARE(look.linkUnderMouse, look.link); // stays blue under the mouse
    // The outer frame is sunken and the inner one raised.
    QCOMPARE(look.outerBevel, int(QFrame::Sunken));
    QCOMPARE(look.innerBevel, int(QFrame::Raised));
}

void TstMForm::settingsPageTabOrder()
{
    Editor e(dataPath("capitals.quivara"));
    // Index 0 is the page with the name field.
    e.form.findChild<QTabWidget *>("Pages")->setCurrentIndex(0);
    e.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.form));
    e.form.findChild<QWidget *>("TestName")->setFocus();
    QStringList order;
    // Six Tab presses from the name field, each recording the widget that gets focus next.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order,
             (QStringList{"ShowResult", "AllowFinish", "DisableOpenTest", "ExitOnComplete",
                          "Author", "MessageOnComplete"}));
}

void TstMForm::typeAheadStartsAfreshAfterAPause()
{
    QTemporaryDir dir;
    Editor e(questionsTitled(dir, {"Альфа", "АБВ", "Бета"}));
    e.list->setFocus();
    typeText(e.list, "А");
    QCOMPARE(e.list->currentRow(), 0);
    // Typed together, "А" and "Б" make "АБ", which passes "Альфа" and lands on "АБВ".
    typeText(e.list, "Б"); // at once: "АБ"
    QElapsedTimer sinceLastLetter;
    sinceLastLetter.start();
    QCOMPARE(e.list->currentRow(), 1);
    // Here the time passing is itself the condition: the list starts afresh
    // once its letters are 500 ms apart, and shows nothing of that until the
    // next letter, while a letter typed earlier would restart its clock. So
    // the test waits on the time since the last letter, not on a guess.
    QTRY_VERIFY(sinceLastLetter.hasExpired(500));
    typeText(e.list, "Б"); // "Б" alone
    // Alone, "Б" matches "Бета" at row 2.
    QCOMPARE(e.list->currentRow(), 2);
}

void TstMForm::saveDialogOffersLastChosenName()
{
    QTemporaryDir dir;
    Editor e(copyOf(dir, "capitals.quivara"));
    const QString first = dir.filePath("первая копия.quivara");
    QString offered;
    // offered receives the name the dialog proposes.
    chooseInDialog(first, &offered);
    e.form.findChild<QAction *>("N4")->trigger();
    QCOMPARE(e.form.fileName(), first);
    chooseInDialog(dir.filePath("вторая.quivara"), &offered);
    e.form.findChild<QAction *>("N4")->trigger();
    // The second dialog proposes the first chosen file's name without its folder.
    QCOMPARE(offered, QStringLiteral("первая копия.quivara"));
}

void TstMForm::runPageShowsAndSetsKeys()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    const QByteArray before = fileContents(path);
    Editor e(path);
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    auto *pages = e.form.findChild<QTabWidget *>("Pages");
    // Three pages, the third being the run page.
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(2), QStringLiteral("Проведение"));
    pages->setCurrentIndex(2);
    auto *shuffleQuestions = e.form.findChild<QCheckBox *>("ShuffleQuestions");
    auto *time = e.form.findChild<QSpinBox *>("TimeLimit");
    auto *askName = e.form.findChild<QCheckBox *>("AskName");
    auto *review = e.form.findChild<QComboBox *>("Review");
    // Waits until the page switch has shown its widgets.
    QTRY_VERIFY(shuffleQuestions->isVisible());
    // A test without the keys shows their defaults, and saving it unchanged
    // writes exactly what was there.
    QVERIFY(!shuffleQuestions->isChecked());
    QCOMPARE(time->value(), 0);
    QCOMPARE(review->currentText(), QStringLiteral("нет"));
    QCOMPARE(review->count(), 3);
    QCOMPARE(review->itemText(2), QStringLiteral("ответы и правильные варианты"));
    QVERIFY(!e.form.isModified());
    e.form.findChild<QAction *>("N3")->trigger();
    // Saving unchanged writes the same bytes, so no run keys are added to a file that had none.
    QCOMPARE(fileContents(path), before);

    // Each control changes the test at once, by mouse or keyboard.
    QTest::mouseClick(shuffleQuestions, Qt::LeftButton, {},
                      QPoint(8, shuffleQuestions->height() / 2));
    QVERIFY(e.form.isModified());
    time->setFocus();
    // Ctrl+A selects the spin box's text so "30" replaces the 0.
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, "30");
    askName->setFocus();
    // Space toggles the focused check box.
    QTest::keyClick(askName, Qt::Key_Space);
    review->setFocus();
    // Down moves the review combo from "нет", index 0, to index 1, read back as StudentAnswers.
    QTest::keyClick(review, Qt::Key_Down);
    e.form.findChild<QAction *>("N3")->trigger();
    QVERIFY(!e.form.isModified());
    const RunOptions saved = RunOptions::read(IniDocument::parse(fileContents(path)));
    QVERIFY(saved.shuffleQuestions);
    // The answer shuffle was never touched and stays off.
    QVERIFY(!saved.shuffleAnswers);
    QCOMPARE(saved.timeLimit, 30);
    QVERIFY(saved.askName);
    QCOMPARE(saved.review, RunOptions::StudentAnswers);
    // Back to the defaults: a change again, and the keys stay in the file.
    QTest::mouseClick(shuffleQuestions, Qt::LeftButton, {},
                      QPoint(8, shuffleQuestions->height() / 2));
    QVERIFY(e.form.isModified());
    e.form.findChild<QAction *>("N3")->trigger();
    // Once written, the key stays in the file as 0 rather than being removed.
    QVERIFY(fileContents(path).contains("ShuffleQuestions=0\r\n"));

    // Opened again, the page shows what the file holds.
    Editor again(path);
    QCOMPARE(again.form.findChild<QSpinBox *>("TimeLimit")->value(), 30);
    QVERIFY(again.form.findChild<QCheckBox *>("AskName")->isChecked());
    QCOMPARE(again.form.findChild<QComboBox *>("Review")->currentIndex(), 1);
    QVERIFY(!again.form.isModified());
    // The spin box's accessible name is the text of its label.
    QCOMPARE(QAccessible::queryAccessibleInterface(again.form.findChild<QSpinBox *>("TimeLimit"))
                     ->text(QAccessible::Name),
             QStringLiteral("Ограничение времени, мин (0 — нет):"));
}

void TstMForm::gradeThresholds()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    Editor e(path);
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    e.form.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
    auto *grades = e.form.findChild<QCheckBox *>("Grades");
    auto *g5 = e.form.findChild<QSpinBox *>("Grade5");
    auto *g4 = e.form.findChild<QSpinBox *>("Grade4");
    auto *g3 = e.form.findChild<QSpinBox *>("Grade3");
    auto *error = e.form.findChild<QLabel *>("GradeError");
    QTRY_VERIFY(grades->isVisible());
    QVERIFY(!g5->isEnabled());
    QTest::mouseClick(grades, Qt::LeftButton, {}, QPoint(8, grades->height() / 2));
    // Turning grades on enables the thresholds, which start at 85, 70 and 50 for grades 5, 4 and
    // 3.
    QVERIFY(g5->isEnabled());
    QCOMPARE((QList<int>{g5->value(), g4->value(), g3->value()}), (QList<int>{85, 70, 50}));
    QVERIFY(e.form.isModified());

    // 4 above 5 is refused, with the reason beside the fields.
    g4->setFocus();
    QTest::keyClick(g4, Qt::Key_A, Qt::ControlModifier);
    // 90 for grade 4 would exceed grade 5's 85, so the error label shows.
    QTest::keyClicks(g4, "90");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Порог оценки 5 не может быть ниже порога оценки 4."));
    // The refused value is not stored: the save writes 85, 70 and 50 as before.
    e.form.findChild<QAction *>("N3")->trigger();
    RunOptions saved = RunOptions::read(IniDocument::parse(fileContents(path)));
    QCOMPARE((QList<int>{saved.grade5, saved.grade4, saved.grade3}), (QList<int>{85, 70, 50}));
    // Put right, it is taken.
    QTest::keyClick(g4, Qt::Key_A, Qt::ControlModifier);
    // 80 is below 85, so the error clears.
    QTest::keyClicks(g4, "80");
    QCOMPARE(error->text(), QString());
    g3->setFocus();
    QTest::keyClick(g3, Qt::Key_A, Qt::ControlModifier);
    // 81 for grade 3 now exceeds grade 4's 80.
    QTest::keyClicks(g3, "81");
    QCOMPARE(error->text(), QStringLiteral("Порог оценки 4 не может быть ниже порога оценки 3."));
    QTest::keyClick(g3, Qt::Key_A, Qt::ControlModifier);
    // Equal thresholds are allowed: 80 and 80 clear the error.
    QTest::keyClicks(g3, "80");
    QCOMPARE(error->text(), QString());
    e.form.findChild<QAction *>("N3")->trigger();
    saved = RunOptions::read(IniDocument::parse(fileContents(path)));
    QVERIFY(saved.grades);
    QCOMPARE((QList<int>{saved.grade5, saved.grade4, saved.grade3}), (QList<int>{85, 80, 80}));

    // Turned off, the three keys are written empty.
    QTest::mouseClick(grades, Qt::LeftButton, {}, QPoint(8, grades->height() / 2));
    e.form.findChild<QAction *>("N3")->trigger();
    QVERIFY(fileContents(path).contains("Grade5=\r\nGrade4=\r\nGrade3=\r\n"));
}

void TstMForm::keepOrderPerQuestion()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    Editor e(path);
    QVERIFY(QTest::qWaitForWindowExposed(&e.form));
    auto *keep = e.form.findChild<QCheckBox *>("KeepOrder");
    QCOMPARE(keep->text(), QStringLiteral("Не перемешивать варианты"));
    // Disabled while no question is selected.
    QVERIFY(!keep->isEnabled());
    // Placed where it covers none of the page's widgets.
    for (const char *name : {"Qlist", "QLabel", "AnsList", "Label4", "Label5", "Label6"}) {
        QVERIFY2(!keep->geometry().intersects(e.form.findChild<QWidget *>(name)->geometry()), name);
    }
    e.click(1);
    QVERIFY(keep->isEnabled());
    QVERIFY(!keep->isChecked());
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(keep->width() - 8, keep->height() / 2));
    QVERIFY(e.form.isModified());
    e.click(0);
    // The setting belongs to one question: the first shows it unchecked, the second checked.
    QVERIFY(!keep->isChecked());
    e.click(1);
    QVERIFY(keep->isChecked());
    e.form.findChild<QAction *>("N3")->trigger();
    const QByteArray bytes = fileContents(path);
    // Stored as Shuffle=0 after the second question's last option, and "Shuffle" occurs nowhere
    // else, so neither the first question nor the test-wide keys gained it.
    QVERIFY(bytes.endsWith(Cp1251::encode("A1=Милан\r\nShuffle=0\r\n")));
    QCOMPARE(bytes.count("Shuffle"), 1);
}

void TstMForm::importShowsReportAndStaysUntitled()
{
    QTemporaryDir dir;
    const QString gift = copyOf(dir, "capitals.gift");
    Editor e;
    // Export needs a test, so it is off in an empty editor.
    QVERIFY(!e.form.findChild<QAction *>("ExportItem")->isEnabled());
    SeenReport report;
    chooseInDialog(gift);
    answerNextReport(&report);
    e.form.findChild<QAction *>("ImportItem")->trigger();
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.text,
             QStringLiteral("Тест импортирован из файла \"%1\" не полностью:").arg(gift));
    QCOMPARE(report.lines.size(), 1);
    // One question was skipped and is reported by its line in the source file.
    QVERIFY2(report.lines[0].startsWith("Строка 4: "), qPrintable(report.lines[0]));
    QCOMPARE(e.captions(), QStringList{"Столица Франции?"});
    // The imported test has no file, so the title shows no path, yet it counts as modified.
    QCOMPARE(e.form.windowTitle(), QStringLiteral("Quivara Builder " QUIVARA_VERSION));
    QVERIFY(e.form.isModified());
    QVERIFY(e.form.findChild<QTabWidget *>("Pages")->isVisible());
    for (const char *item : {"N3", "N4", "ExportItem", "PrintItem", "PdfItem"})
        QVERIFY2(e.form.findChild<QAction *>(item)->isEnabled(), item);

    // Save asks for a name, as Save as does.
    const QString saved = dir.filePath("столицы");
    chooseInDialog(saved);
    e.form.findChild<QAction *>("N3")->trigger();
    QCOMPARE(e.form.fileName(), saved + ".quivara");
    QCOMPARE(e.form.windowTitle(), "Quivara Builder " QUIVARA_VERSION " - " + saved + ".quivara");
    QVERIFY(!e.form.isModified());
    // The imported correct option is stored with its asterisk, as the second of Q0's options.
    QCOMPARE(ProfileFile(saved + ".quivara").readString("Q0", "A1", {}), QStringLiteral("*Париж"));
}

void TstMForm::closingAnImportedTestSavesItAsNew()
{
    QTemporaryDir dir;
    Editor e;
    // Aiken's files end in .txt as any text does: the dialog's filter tells the format.
    const QString aiken = dir.filePath("вопросы.txt");
    QVERIFY(writeFile(aiken, "Столица Франции?\nA. Лион\nB. Париж\nANSWER: B\n"));
    chooseFilterAndPath("Aiken", aiken);
    e.form.findChild<QAction *>("ImportItem")->trigger();
    QCOMPARE(e.captions(), QStringList{"Столица Франции?"});
    bool asked = false;
    // Да to save; the test has no file yet, so a file dialog follows and is answered with path.
    answerSaveChanges("Да", &asked);
    const QString path = dir.filePath("при закрытии.quivara");
    chooseInDialog(path);
    e.form.close();
    QVERIFY(asked);
    // Once saved, the window closes.
    QVERIFY(!e.form.isVisible());
    QCOMPARE(ProfileFile(path).readString("Q0", "QLabel", {}), QStringLiteral("Столица Франции?"));
}

void TstMForm::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<Interchange::Format>("format");
    QTest::addColumn<QString>("expected"); // mixed.quivara as that format writes it
    QTest::addColumn<int>("skipped");      // of mixed.quivara's four questions
    // Aiken drops two of mixed.quivara's four questions, GIFT and Moodle XML one each, and in
    // every format question 4 is among those dropped.
    QTest::newRow("GIFT") << Interchange::Format::Gift << "exported/mixed.gift" << 1;
    QTest::newRow("Aiken") << Interchange::Format::Aiken << "exported/mixed.txt" << 2;
    QTest::newRow("Moodle XML") << Interchange::Format::MoodleXml << "exported/mixed.xml" << 1;
}

void TstMForm::exportWritesTheChosenFormat()
{
    QFETCH(Interchange::Format, format);
    QFETCH(QString, expected);
    QFETCH(int, skipped);
    QTemporaryDir dir;
    Editor e(copyOf(dir, "mixed.quivara"));
    const QString out = dir.filePath("экспорт");
    SeenReport report;
    // The filter is chosen by the format's caption, so the format comes from the dialog, not from
    // the name.
    chooseFilterAndPath(Interchange::caption(format), out);
    answerNextReport(&report);
    e.form.findChild<QAction *>("ExportItem")->trigger();
    // The name typed without an extension gets the format's.
    const QString written = out + "." + Interchange::suffix(format);
    // A byte-for-byte comparison with a stored copy of the expected output.
    QCOMPARE(fileContents(written), fileContents(dataPath(expected)));
    QCOMPARE(report.lines.size(), skipped);
    QCOMPARE(report.icon, QMessageBox::Warning);
    // The last report line is about question 4, the last one skipped in each format.
    QVERIFY(report.lines.last().startsWith(QStringLiteral("вопрос 4 пропущен")));
    QVERIFY(!e.form.isModified()); // an export is no save
}

void TstMForm::paperItemsNeedATest()
{
    Editor e;
    const QList<QAction *> items = e.form.findChild<QMenu *>("N1")->actions();
    QStringList texts;
    // Separators are recorded as "-" so the whole menu, dividers included, is compared at once.
    for (const QAction *item : items)
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(texts,
             QStringList({"Создать...", "-", "Открыть...", "Сохранить", "Сохранить как...", "-",
                          "Выход", "-", "Импорт...", "Экспорт...", "Печать...", "Экспорт в PDF...",
                          "Журнал результатов..."}));
    // Export, print and PDF need a test, while import does not.
    for (const char *item : {"ExportItem", "PrintItem", "PdfItem"})
        QVERIFY2(!e.form.findChild<QAction *>(item)->isEnabled(), item);
    QVERIFY(e.form.findChild<QAction *>("ImportItem")->isEnabled());
}

// Answers the dialog that asks where the paper goes, so that it ends up in pdf.
using AnswerOutput = std::function<void(const QString &pdf)>;

void TstMForm::paperHoldsTheTest_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<AnswerOutput>("answerOutput");
    const AnswerOutput saveDialog = [](const QString &pdf) {
        // pdf ends in ".pdf", four characters, which are chopped so the dialog adds the extension
        // back: "тест.pdf" is typed as "тест".
        chooseInDialog(pdf.chopped(4)); // the extension is added
    };
    // No printer is set up here: the print dialog's own "print to a file" takes it.
    const AnswerOutput printDialog = [](const QString &pdf) {
        // The output name is set on the printer and, when the dialog has a file name field, there
        // too, so either one read on accepting names the PDF.
        whenModalOf<QPrintDialog>([pdf](QPrintDialog *dialog) {
            dialog->printer()->setOutputFileName(pdf);
            if (auto *name = dialog->findChild<QLineEdit *>("filename"))
                name->setText(pdf);
            dialog->accept();
        });
    };
    // Rows: the PDF item with and without the key, and the print item with it.
    QTest::newRow("PDF for the students") << "PdfItem" << false << saveDialog;
    QTest::newRow("PDF with the key") << "PdfItem" << true << saveDialog;
    QTest::newRow("printed with the key") << "PrintItem" << true << printDialog;
}

void TstMForm::paperHoldsTheTest()
{
    QFETCH(QString, item);
    QFETCH(bool, withKey);
    QFETCH(AnswerOutput, answerOutput);
    // Without the pdftotext tool the pages cannot be read back, so the row is skipped rather than
    // failed.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: the PDF cannot be read");
    QTemporaryDir dir;
    Editor e(copyOf(dir, "mixed.quivara"));
    const QString pdf = dir.filePath("тест.pdf");
    // Handlers are set in the order the windows come: the key question first, then the output.
    answerPaperDialog(withKey);
    answerOutput(pdf);
    e.form.findChild<QAction *>(item)->trigger();
    const QStringList pages = pdfPages(pdf);
    // With the key, a second page holds the answers; without it, there is one page.
    QCOMPARE(pages.size(), withKey ? 2 : 1);
    QVERIFY(pages[0].startsWith("Смешанный"));
    QVERIFY(pages[0].contains("1. Столица Франции? ☐ а) Лион ☐ б) Париж ☐ в) Марсель"));
    QVERIFY(pages[0].contains("3. Первая строка вторая строка"));
    QVERIFY(pages[0].contains("4. Без ответа ☐ а) а ☐ б) б"));
    // No asterisk on the students' page: the correct-option marks from the file are not printed.
    QVERIFY(!pages[0].contains('*'));
    QCOMPARE(pages.last().startsWith("Ключ ответов"), withKey);
}

// Builds the QApplication the widgets need and runs every private slot of TstMForm.
QTEST_MAIN(TstMForm)
#include "tst_mform.moc"
