#pragma once

#include "editorsession.h"

#include <QFileDialog>
#include <QMainWindow>

class FormatCommands;
class JournalWindow;
class QAction;
class QTabWidget;
class QuestionsPage;
class RunPage;
class SettingsPage;
class Spool;
class TAboutBox;

// The editor's main window: the menu over three pages (the settings, the
// questions, how the test is taken) of the test open in the editor, and the
// decisions of New, Open, Save and closing. The session holds the test; the
// pages show it and pass the author's edits on.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString ProgramTitle = QStringLiteral("Quivara Builder " QUIVARA_VERSION);

    // Loads the test named by testPath, if any, before the window is shown;
    // a message from that load is shown first. The journal's view shows the
    // journal that spool delivers to; spool outlives the window.
    explicit TForm1(const Spool &spool, const QString &testPath = QString(),
                    QWidget *parent = nullptr);

    const EditorDocument &document() const { return m_session.document(); }
    QString fileName() const { return m_session.fileName(); }
    // True when the test differs from what was last loaded or saved.
    bool isModified() const { return m_session.isModified(); }
    // The about box, made when first asked for.
    TAboutBox *aboutBox();

public slots:
    void bringToFront();
    // Shows the teacher's view of the journal, made when first asked for.
    void openJournal();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void SettingsChange();
    void RunOptionsChange();
    void N7Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N13Click();
    void N12Click();
    void N10Click();
    void ImportClick();

private:
    void createMenu();
    void createPages();
    QFileDialog *openDialog();
    QFileDialog *saveDialog();

    bool LoadTestFile(const QString &path);
    // Shows the test the session now holds on the pages.
    void showTest();
    bool SaveTestFile(const QString &path);
    // Save as: asks for the file and writes the test there.
    void saveAs();
    // Before a save of a test with questions a student could not finish:
    // lists them and asks; true to save.
    bool unfinishedQuestionsAccepted();
    // Asks whether to write back the old contents a cut-short save kept.
    void offerRecoveryCopy(const QString &path);
    bool saveChangesIfWanted();

    EditorSession m_session;
    const Spool &m_spool;
    QString m_lastOpened;
    QString m_lastSaved;

    QTabWidget *Pages = nullptr;
    SettingsPage *m_settingsPage = nullptr;
    QuestionsPage *m_questionsPage = nullptr;
    RunPage *m_runPage = nullptr;
    FormatCommands *m_formats = nullptr;
    QAction *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *ExportItem = nullptr;
    QAction *PrintItem = nullptr;
    QAction *PdfItem = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    TAboutBox *AboutBox = nullptr;
    JournalWindow *JournalView = nullptr;
};
