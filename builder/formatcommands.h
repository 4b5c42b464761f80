#pragma once

#include "formats.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>

#include <optional>

class EditorSession;
class QWidget;

// The editor's commands that carry a test to and from other programs'
// files and onto paper: Import, Export, Print and Export to PDF, with their
// dialogs. Each asks the author what it needs, calls the session and says
// what went wrong or was left out.
class FormatCommands : public QObject
{
    Q_OBJECT
public:
    // window: the parent of the dialogs and boxes; programTitle: their caption.
    FormatCommands(EditorSession &session, QWidget *window, const QString &programTitle);

    // The window has asked about unsaved changes before these two.
    void importTest();
    void exportTest();
    void printTest();
    void exportPdf();

signals:
    // An import replaced the test the session holds: the window shows it
    // (before the list of what the import left out, if any).
    void imported();

private:
    QFileDialog *interchangeDialog(QFileDialog *&dialog, const char *name,
                                   QFileDialog::AcceptMode mode);
    // A message, with the lines of a report below it when there are any.
    void showReport(QMessageBox::Icon icon, const QString &message, const Report &report);
    // The small dialog before printing: whether the key goes with the test;
    // nothing when it was cancelled.
    std::optional<bool> askForKey(const QString &title);

    EditorSession &m_session;
    QWidget *m_window;
    QString m_programTitle;
    QString m_lastImported;
    QString m_lastExported;
    QString m_lastPdf;
    QFileDialog *ImportDialog = nullptr;
    QFileDialog *ExportDialog = nullptr;
    QFileDialog *PdfDialog = nullptr;
};
