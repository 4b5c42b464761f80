/*
 * Runs the editor's import, export, print and PDF commands. Each one asks the author for a path or
 * options through dialogs built on first use, passes the work to the EditorSession and reports
 * failures or skipped parts in a message box. Import and export share one dialog builder, which
 * lists every interchange format as a name filter and maps the chosen filter back to a format.
 * Each command keeps its own last path to hand to Widgets::askForPath.
 */
#include "formatcommands.h"

#include "appearance.h"
#include "editorsession.h"
#include "messagebox.h"
#include "testpaper.h"
#include "widgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The filter of a format in the dialogs of other programs' files.
QString filterOf(Interchange::Format format)
{
    // Builds the caption followed by the suffix pattern in parentheses, the form the dialogs list
    // and chosenFormat compares against.
    return QStringLiteral("%1 (*.%2)")
            .arg(Interchange::caption(format), Interchange::suffix(format));
}

// The format such a dialog has chosen. With the patterns hidden the dialog
// tells its filter by the caption alone.
Interchange::Format chosenFormat(const QFileDialog *dialog)
{
    const QString chosen = dialog->selectedNameFilter();
    // Both the caption alone and the full filter are matched, because which one selectedNameFilter
    // returns depends on whether patterns are shown.
    for (const Interchange::Format format : Interchange::AllFormats) {
        if (chosen == Interchange::caption(format) || chosen == filterOf(format))
            return format;
    }
    // An unmatched filter falls back to the first format, the one the dialog starts on.
    return Interchange::AllFormats[0];
}

} // namespace

// Parented to the window, so it is deleted with it; the session is held by reference and must
// outlive this object.
FormatCommands::FormatCommands(EditorSession &session, QWidget *window, const QString &programTitle)
    : QObject(window)
    , m_session(session)
    , m_window(window)
    , m_programTitle(programTitle)
{
}

// dialog refers to one of the member pointers, so the dialog built is stored there and returned on
// every later call.
QFileDialog *FormatCommands::interchangeDialog(QFileDialog *&dialog, const char *name,
                                               QFileDialog::AcceptMode mode)
{
    // Made when first needed: a file dialog takes longer to build than the
    // rest of the window.
    if (dialog)
        return dialog;
    const Interchange::Format first = Interchange::AllFormats[0];
    // Starts on the first format's filter and suffix, which is also chosenFormat's fallback.
    dialog = Widgets::fileDialog(m_window, name, mode, filterOf(first), Interchange::suffix(first));
    QStringList filters;
    for (const Interchange::Format format : Interchange::AllFormats)
        filters.append(filterOf(format));
    dialog->setNameFilters(filters);
    // A name typed without an extension gets the chosen format's.
    QFileDialog *d = dialog;
    // The dialog itself is the context object, so the connection goes away with the dialog.
    connect(d, &QFileDialog::filterSelected, d,
            [d] { d->setDefaultSuffix(Interchange::suffix(chosenFormat(d))); });
    return dialog;
}

void FormatCommands::showReport(QMessageBox::Icon icon, const QString &message,
                                const Report &report)
{
    QStringList lines;
    for (const ReportLine &line : report) {
        // Lines numbered above zero are prefixed with their line number; a line of 0 shows the
        // message alone.
        lines.append(line.line > 0
                             ? QStringLiteral("Строка %1: %2").arg(line.line).arg(line.message)
                             : line.message);
    }
    ::showReport(m_window, m_programTitle, icon, message, lines);
}

std::optional<bool> FormatCommands::askForKey(const QString &title)
{
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("PaperDialog"));
    dialog.setWindowTitle(title);
    auto *withKey = new QCheckBox(QStringLiteral("С ключом ответов"), &dialog);
    withKey->setObjectName(QStringLiteral("WithKey"));
    // Both buttons get their Russian texts set here instead of keeping the standard button texts.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    withKey->setAccessibleDescription(
            QStringLiteral("Ключ ответов займёт отдельную последнюю страницу."));
    // The visible note reuses the checkbox's accessible description, so the two always say the
    // same.
    auto *note = new QLabel(withKey->accessibleDescription(), &dialog);
    note->setObjectName(QStringLiteral("WithKeyNote"));
    useTextColour(note);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(withKey);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Cancel yields no value, so the caller can tell a cancel apart from an unchecked box.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return withKey->isChecked();
}

void FormatCommands::importTest()
{
    QFileDialog *dialog = interchangeDialog(ImportDialog, "ImportDialog", QFileDialog::AcceptOpen);
    const QString path = Widgets::askForPath(dialog, m_lastImported);
    if (path.isEmpty())
        return;
    // The format is read from the dialog after it closes, so it is the filter chosen last.
    const EditorSession::Transfer imported = m_session.importFrom(chosenFormat(dialog), path);
    if (!imported.ok) {
        showReport(QMessageBox::Critical, imported.message, imported.value);
        return;
    }
    // Emitted before any warning, so the new test is already on screen while the left-out list is
    // shown.
    emit this->imported();
    if (!imported.value.isEmpty()) {
        showReport(QMessageBox::Warning,
                   QStringLiteral("Тест импортирован из файла \"%1\" не полностью:").arg(path),
                   imported.value);
    }
}

void FormatCommands::exportTest()
{
    QFileDialog *dialog = interchangeDialog(ExportDialog, "ExportDialog", QFileDialog::AcceptSave);
    const QString path = Widgets::askForPath(dialog, m_lastExported);
    if (path.isEmpty())
        return;
    const Interchange::Format format = chosenFormat(dialog);
    const EditorSession::Transfer exported = m_session.exportTo(format, path);
    // On failure the report goes with the message; on success a non-empty report means some parts
    // were left out.
    if (!exported.ok) {
        showReport(QMessageBox::Critical, exported.message, exported.value);
    } else if (!exported.value.isEmpty()) {
        showReport(QMessageBox::Warning,
                   QStringLiteral("Тест записан в формате %1 не полностью:")
                           .arg(Interchange::caption(format)),
                   exported.value);
    }
}

void FormatCommands::printTest()
{
    const std::optional<bool> withKey = askForKey(QStringLiteral("Печать"));
    if (!withKey)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(TestPaper::Margins, QPageLayout::Millimeter);
    printer.setDocName(m_session.settings().testName);
    QPrintDialog dialog(&printer, m_window);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Page numbers are passed only for a page range; otherwise 0 is passed for both.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const Outcome printed
            = TestPaper::print(m_session.test(), *withKey, &printer, range ? printer.fromPage() : 0,
                               range ? printer.toPage() : 0);
    if (!printed.ok)
        showError(m_window, m_programTitle, printed.message);
}

void FormatCommands::exportPdf()
{
    const std::optional<bool> withKey = askForKey(QStringLiteral("Экспорт в PDF"));
    if (!withKey)
        return;
    // Built on first use like the interchange dialogs, but with the PDF filter alone.
    if (!PdfDialog) {
        PdfDialog = Widgets::fileDialog(m_window, "PdfDialog", QFileDialog::AcceptSave,
                                        QStringLiteral("Документы PDF (*.pdf)"),
                                        QStringLiteral("pdf"));
    }
    const QString path = Widgets::askForPath(PdfDialog, m_lastPdf);
    if (path.isEmpty())
        return;
    const Outcome saved = TestPaper::savePdf(m_session.test(), *withKey, path, m_programTitle);
    if (!saved.ok)
        showError(m_window, m_programTitle, saved.message);
}
