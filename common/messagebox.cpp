/*
 * Builds every message box of the programs on CentredMessageBox, which centres itself on the
 * screen once Qt has sized it. Plain messages and errors share one modal rich-text box with a
 * single OK. The question boxes add their own Russian buttons and read the answer by comparing the
 * clicked button with the ones they added. showReport moves the box's button row down to make room
 * for a scrolling list of lines.
 */
#include "messagebox.h"

#include "anchors.h"
#include "displaytext.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

void CentredMessageBox::showEvent(QShowEvent *event)
{
    // The box has its final size once its own show handling is done; the
    // window is not on screen yet, so the move shows no jump.
    QMessageBox::showEvent(event);
    centreOnScreen(this);
}

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &html)
{
    // A parent that is not visible is left out, and the box is then made without a parent.
    CentredMessageBox box(icon, title, QString(), QMessageBox::Ok,
                          parent && parent->isVisible() ? parent : nullptr);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::RichText);
    box.setText(html);
    box.exec();
}

} // namespace

void showMessage(QWidget *parent, const QString &programTitle, const QString &text)
{
    showBox(parent, QMessageBox::NoIcon, programTitle, mnemonicTextToHtml(text));
}

void showError(QWidget *parent, const QString &programTitle, const QString &message)
{
    // The error box shows its text as it is: no "&" processing.
    const QString text = errorBoxText(message);
    // The message is escaped before its line breaks become <br>, so a "<" or "&" in it shows as
    // typed rather than as markup.
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    showBox(parent, QMessageBox::Critical, programTitle, html);
}

bool askYesNo(QWidget *parent, const QString &programTitle, const QString &question,
              const char *name, bool yesByDefault)
{
    CentredMessageBox box(QMessageBox::Question, programTitle, question, QMessageBox::NoButton,
                          parent);
    box.setObjectName(QLatin1String(name));
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yesByDefault ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // Any outcome other than a click on the Yes button, including Escape, gives false.
    return box.clickedButton() == yes;
}

bool askToProceed(QWidget *parent, const QString &programTitle, const QString &text,
                  const char *name, const QString &proceed, const QString &cancel)
{
    CentredMessageBox box(QMessageBox::Warning, programTitle, text, QMessageBox::NoButton, parent);
    box.setObjectName(QLatin1String(name));
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(proceed, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

YesNoCancel askYesNoCancel(QWidget *parent, const QString &programTitle, const QString &question,
                           const char *name)
{
    CentredMessageBox box(QMessageBox::Question, programTitle, question, QMessageBox::NoButton,
                          parent);
    box.setObjectName(QLatin1String(name));
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // Anything but Yes or No, the Cancel button or Escape, comes back as Cancel.
    return box.clickedButton() == yes   ? YesNoCancel::Yes
            : box.clickedButton() == no ? YesNoCancel::No
                                        : YesNoCancel::Cancel;
}

void showReport(QWidget *parent, const QString &programTitle, QMessageBox::Icon icon,
                const QString &message, const QStringList &lines)
{
    // With no lines there is nothing to list, so the plain boxes do the work and the report box is
    // never made.
    if (lines.isEmpty()) {
        if (icon == QMessageBox::Critical)
            showError(parent, programTitle, message);
        else
            showMessage(parent, programTitle, message);
        return;
    }
    CentredMessageBox box(icon, programTitle, message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ReportBox"));
    // The standard Ok button gets its Russian caption here, as the other boxes name their buttons
    // themselves.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    // The lines in a box of their own that scrolls and can be copied, open
    // at once: a long report should not stretch the window past the screen.
    auto *details = new QPlainTextEdit(lines.join(u'\n'));
    details->setObjectName(QStringLiteral("ReportLines"));
    details->setReadOnly(true);
    details->setAccessibleName(QStringLiteral("Замечания"));
    details->setMinimumSize(460, 160);
    // Between the message and the button, which moves down a row.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>();
    if (grid && buttons) {
        // The start values stay row 0 and a single cell if getItemPosition fills nothing in, as it
        // does for an index of -1.
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rows, &columns);
        grid->removeWidget(buttons);
        // The lines take the buttons' row across all columns of the grid, and the buttons keep
        // their column and span one row lower.
        grid->addWidget(details, row, 0, 1, grid->columnCount());
        grid->addWidget(buttons, row + 1, column, rows, columns);
    }
    box.exec();
}
