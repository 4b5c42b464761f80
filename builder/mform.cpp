/*
 * Runs the editor's main window: a menu whose file commands move a test between disk and the
 * EditorSession, three pages that show the session's test and push edits back into it, and dialogs
 * made when first needed. Loading goes through LoadTestFile, which first offers a recovery copy,
 * then loads, retitles the window and calls showTest to enable the file commands and fill the
 * pages. The commands that leave the current test (New, Open, Import and closing) first pass
 * saveChangesIfWanted, which may save, discard or stop the command. Save writes through
 * SaveTestFile; Save as and New reload the written file afterwards.
 */
#include "mform.h"

#include "about.h"
#include "anchors.h"
#include "appearance.h"
#include "displaytext.h"
#include "filestore.h"
#include "formatcommands.h"
#include "journalwindow.h"
#include "messagebox.h"
#include "questionspage.h"
#include "runpage.h"
#include "settingspage.h"
#include "weblinks.h"
#include "widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// Client area the pages were designed for; both the window's first size and the questions page's
// designed-size callback are measured from it.
const QSize ClientSize(662, 449);

// The editor's menu items have no images.
QAction *menuItem(QMenu *menu, const QString &text, const char *name,
                  QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey)
{
    return Widgets::menuItem(menu, text, name, QString(), shortcut);
}

// A dialog for test files.
QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    // The open and save dialogs are both made here, with the same test-file filter.
    return Widgets::fileDialog(parent, name, mode,
                               QStringLiteral("Файлы тестов для Quivara (*.quivara)"),
                               QStringLiteral("quivara"));
}

} // namespace

TForm1::TForm1(const Spool &spool, const QString &testPath, QWidget *parent)
    : QMainWindow(parent)
    , m_spool(spool)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramTitle);
    setWindowIcon(QIcon(QStringLiteral(":/images/builder.svg")));
    setFont(interfaceFont(11));
    // FormatCommands must exist before createMenu, which connects the Export, Print and PDF items
    // to it.
    m_formats = new FormatCommands(m_session, this, ProgramTitle);
    createMenu();
    createPages();
    // The menu bar's height is added so that the central area, not the whole window, gets
    // ClientSize.
    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    centreOnScreen(this);

    // A test named at start is loaded only after the pages exist, since showTest fills them.
    if (!testPath.isEmpty())
        LoadTestFile(testPath);
}

void TForm1::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("N1"));
    QAction *n7 = menuItem(file, QStringLiteral("Создать..."), "N7", QKeySequence::New);
    file->addSeparator()->setObjectName(QStringLiteral("N8"));
    QAction *n2 = menuItem(file, QStringLiteral("Открыть..."), "N2", QKeySequence::Open);
    N3 = menuItem(file, QStringLiteral("Сохранить"), "N3", QKeySequence::Save);
    N4 = menuItem(file, QStringLiteral("Сохранить как..."), "N4", QKeySequence::SaveAs);
    file->addSeparator()->setObjectName(QStringLiteral("N5"));
    QAction *n6 = menuItem(file, QStringLiteral("Выход"), "N6");
    file->addSeparator()->setObjectName(QStringLiteral("InterchangeSeparator"));
    QAction *importItem = menuItem(file, QStringLiteral("Импорт..."), "ImportItem");
    ExportItem = menuItem(file, QStringLiteral("Экспорт..."), "ExportItem");
    PrintItem = menuItem(file, QStringLiteral("Печать..."), "PrintItem", QKeySequence::Print);
    PdfItem = menuItem(file, QStringLiteral("Экспорт в PDF..."), "PdfItem");
    QAction *journalItem = menuItem(file, QStringLiteral("Журнал результатов..."), "JournalItem");
    // Commands that need a test stay disabled until showTest enables them after the first
    // successful load.
    for (QAction *item : {N3, N4, ExportItem, PrintItem, PdfItem})
        item->setEnabled(false);

    QMenu *help = bar->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("N9"));
    QAction *n13 = menuItem(help, QStringLiteral("Сайт автора"), "N13");
    QAction *n12 = menuItem(help, QStringLiteral("Помощь и обсуждение  на форуме"), "N12");
    help->addSeparator()->setObjectName(QStringLiteral("N11"));
    QAction *n10 = menuItem(help, QStringLiteral("О программе..."), "N10");

    connect(n7, &QAction::triggered, this, &TForm1::N7Click);
    connect(n2, &QAction::triggered, this, &TForm1::N2Click);
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(n6, &QAction::triggered, this, &QWidget::close);
    connect(importItem, &QAction::triggered, this, &TForm1::ImportClick);
    connect(ExportItem, &QAction::triggered, m_formats, &FormatCommands::exportTest);
    connect(PrintItem, &QAction::triggered, m_formats, &FormatCommands::printTest);
    connect(PdfItem, &QAction::triggered, m_formats, &FormatCommands::exportPdf);
    connect(journalItem, &QAction::triggered, this, &TForm1::openJournal);
    connect(n13, &QAction::triggered, this, &TForm1::N13Click);
    connect(n12, &QAction::triggered, this, &TForm1::N12Click);
    connect(n10, &QAction::triggered, this, &TForm1::N10Click);
}

void TForm1::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    setCentralWidget(Pages);
    // Made inside the window, so that each label takes the window's font
    // when it is sized to its text.
    m_settingsPage = new SettingsPage(Pages);
    Pages->addTab(m_settingsPage, QStringLiteral("Общие настройки"));
    // The questions page keeps its widgets where a window of the designed
    // size has them; the tab widget sizes the page only once it is shown.
    m_questionsPage = new QuestionsPage(
            m_session,
            [this]() -> std::optional<QSize> {
                // No designed size is given until both the tab widget and the questions page are
                // shown; then it is the page's size less the window's growth. Example: Pages at
                // 700x480 is 38x31 over ClientSize, so a 650x450 page reports 612x419. The null
                // check also covers calls before m_questionsPage is assigned.
                if (!Pages->isVisible() || !m_questionsPage || !m_questionsPage->isVisible())
                    return std::nullopt;
                return m_questionsPage->size() - (Pages->size() - ClientSize);
            },
            ProgramTitle, Pages);
    Pages->addTab(m_questionsPage, QStringLiteral("Тестовые задания"));
    m_runPage = new RunPage(Pages);
    Pages->addTab(m_runPage, QStringLiteral("Проведение"));
    // The questions tab is current when the pages appear; they stay hidden until a test is shown.
    Pages->setCurrentIndex(1);
    Pages->hide();
    connect(m_settingsPage, &SettingsPage::changed, this, &TForm1::SettingsChange);
    connect(m_runPage, &RunPage::changed, this, &TForm1::RunOptionsChange);
    // An imported test is shown under the bare program title, with no file path.
    connect(m_formats, &FormatCommands::imported, this, [this] {
        setWindowTitle(ProgramTitle);
        showTest();
    });
}

QFileDialog *TForm1::openDialog()
{
    // The file dialogs are made when first needed: each takes longer to
    // build than the rest of the window.
    if (!OpenDialog1)
        OpenDialog1 = fileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    return OpenDialog1;
}

QFileDialog *TForm1::saveDialog()
{
    if (!SaveDialog1)
        SaveDialog1 = fileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    return SaveDialog1;
}

TAboutBox *TForm1::aboutBox()
{
    // Made when first shown, like the dialogs.
    if (AboutBox)
        return AboutBox;
    // The about box is parented to the window, which owns and deletes it.
    AboutBox = new TAboutBox(
            AboutInfo{QStringLiteral("О Quivara Builder"), QStringLiteral("Quivara Builder"),
                      QStringLiteral("Конструктор тестов для программы Quivara."),
                      QStringLiteral(":/images/builder.svg"), 126, 38, true, false},
            this);
    return AboutBox;
}

// Files.

bool TForm1::LoadTestFile(const QString &path)
{
    // Offered before loading, so a restored copy is what gets read.
    offerRecoveryCopy(path);
    const TestFileCommands::Loaded loaded = m_session.load(path);
    // The loader's message is shown even on success; only ok decides whether the test is shown.
    if (!loaded.message.isEmpty())
        showMessage(this, ProgramTitle, loaded.message);
    if (!loaded.ok)
        return false;
    // Example title: the program title, then " - ", then the path as given.
    setWindowTitle(literalTitle(ProgramTitle + QStringLiteral(" - ") + path));
    showTest();
    return true;
}

void TForm1::showTest()
{
    // The pages first become visible here; settings and run options are pushed into them before
    // the questions are listed.
    Pages->show();
    for (QAction *item : {N3, N4, ExportItem, PrintItem, PdfItem})
        item->setEnabled(true);
    m_settingsPage->setSettings(m_session.settings());
    m_runPage->setOptions(m_session.options());
    m_questionsPage->showQuestions();
}

void TForm1::offerRecoveryCopy(const QString &path)
{
    // A save in place that was cut short left the test's old contents aside.
    if (!FileStore::recoveryCopy(path))
        return;
    // Declining discards the recovery copy; a failed restore is reported and the load goes on
    // anyway.
    if (!askYesNo(this, ProgramTitle, QStringLiteral("Восстановить предыдущую версию теста?"),
                  "RestoreBox", true)) {
        FileStore::discardRecoveryCopy(path);
        return;
    }
    const Outcome restored = FileStore::restoreRecoveryCopy(path);
    if (!restored.ok)
        showError(this, ProgramTitle, restored.message);
}

bool TForm1::SaveTestFile(const QString &path)
{
    const TestFileCommands::Saved saved = m_session.save(path);
    if (!saved.ok)
        showError(this, ProgramTitle, saved.message);
    return saved.ok;
}

void TForm1::SettingsChange()
{
    // The page's settings are copied whole into the session on each change.
    m_session.setSettings(m_settingsPage->settings());
}

void TForm1::RunOptionsChange()
{
    m_session.setOptions(m_runPage->options());
}

bool TForm1::saveChangesIfWanted()
{
    // The session says leaving needs no answer, so the caller may go on.
    if (!m_session.asksBeforeLeaving())
        return true;
    const YesNoCancel asked = askYesNoCancel(
            this, ProgramTitle, QStringLiteral("Сохранить изменения в тесте?"), "SaveChangesBox");
    // Any answer other than Yes or No maps to Cancel.
    const EditorSession::Answer answer = asked == YesNoCancel::Yes ? EditorSession::Answer::Save
            : asked == YesNoCancel::No                             ? EditorSession::Answer::Discard
                                                                   : EditorSession::Answer::Cancel;
    // A test without a file yet is saved as a new one, wherever the author chooses.
    QString saveAs;
    // An untitled test being saved needs a path first; cancelling that dialog stops the whole
    // command, as Cancel would.
    if (answer == EditorSession::Answer::Save && m_session.isUntitled()) {
        saveAs = Widgets::askForPath(saveDialog(), m_lastSaved);
        if (saveAs.isEmpty())
            return false;
    }
    // The session then saves, discards or refuses; its ok result decides whether the caller
    // proceeds, and any message is shown as an error.
    const Outcome outcome = m_session.leave(answer, saveAs);
    if (!outcome.message.isEmpty())
        showError(this, ProgramTitle, outcome.message);
    return outcome.ok;
}

void TForm1::N7Click()
{
    if (!saveChangesIfWanted())
        return;
    // New asks where the file goes before anything is made; the session writes a fresh test there
    // stamped with the current time, and it is then loaded like any other file.
    const QString path = Widgets::askForPath(saveDialog(), m_lastSaved);
    if (path.isEmpty())
        return;
    const TestFileCommands::Saved created = m_session.create(path, QDateTime::currentDateTime());
    if (!created.ok) {
        showError(this, ProgramTitle, created.message);
        return;
    }
    LoadTestFile(path);
}

void TForm1::N2Click()
{
    if (!saveChangesIfWanted())
        return;
    const QString path = Widgets::askForPath(openDialog(), m_lastOpened);
    if (!path.isEmpty())
        LoadTestFile(path);
}

bool TForm1::unfinishedQuestionsAccepted()
{
    // An empty list passes at once; otherwise the author sees the list and may save anyway or
    // cancel.
    const QString unfinished = m_session.unfinishedQuestions();
    return unfinished.isEmpty()
            || askToProceed(this, ProgramTitle, unfinished, "UnfinishedQuestionsBox",
                            QStringLiteral("Сохранить всё равно"), QStringLiteral("Отмена"));
}

void TForm1::N3Click()
{
    if (!unfinishedQuestionsAccepted())
        return;
    // A test never saved to a file is saved as a new one.
    if (m_session.isUntitled())
        saveAs();
    else
        SaveTestFile(m_session.fileName());
}

void TForm1::N4Click()
{
    if (unfinishedQuestionsAccepted())
        saveAs();
}

void TForm1::saveAs()
{
    const QString path = Widgets::askForPath(saveDialog(), m_lastSaved);
    // After a successful save the new file is loaded, so the session and the title follow it.
    if (!path.isEmpty() && SaveTestFile(path))
        LoadTestFile(path);
}

void TForm1::ImportClick()
{
    // Importing replaces the open test, so unsaved changes are settled first.
    if (saveChangesIfWanted())
        m_formats->importTest();
}

void TForm1::N13Click()
{
    WebLinks::open(WebLinks::MakerSite);
}

void TForm1::N12Click()
{
    WebLinks::open(WebLinks::EditorForum);
}

void TForm1::N10Click()
{
    // exec runs the about box modally and blocks until it is closed.
    aboutBox()->exec();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the author cancels or the save fails.
    if (saveChangesIfWanted())
        event->accept();
    else
        event->ignore();
}

void TForm1::openJournal()
{
    // The journal window is made once, with this window as parent; later calls refresh it instead
    // of making another.
    if (!JournalView)
        JournalView = new JournalWindow(m_spool, this);
    else
        JournalView->refresh();
    // Qt::Window makes the child its own top-level window instead of a widget drawn inside the
    // form.
    JournalView->setWindowFlag(Qt::Window);
    JournalView->show();
    JournalView->raise();
    JournalView->activateWindow();
}

void TForm1::bringToFront()
{
    // A minimized window is restored first, so raise and activateWindow act on a visible window.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
