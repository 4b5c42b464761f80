/*
 * Makers for the widgets the windows place by hand. Each creates its widget as a child of the
 * given parent, sets its object name and place, and returns it for wiring. fileDialog and
 * askForPath work together: a dialog made once can be run again and again by askForPath, which
 * offers the path chosen last.
 */
#include "widgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

namespace Widgets {

QLabel *label(QWidget *parent, const QString &text, const char *name, QPoint at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->move(at);
    // move() sets only the place; adjustSize() then gives the label the size of its text.
    l->adjustSize();
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const QString &image, const char *name,
                    const QRect &geometry)
{
    auto *b = new QPushButton(image.isEmpty() ? QIcon() : QIcon(image), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const QString &text, const char *name, const QRect &geometry)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(geometry);
    return c;
}

QSpinBox *numberBox(QWidget *parent, const char *name, const QRect &geometry, int high,
                    QLabel *caption)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setRange(0, high);
    // Through the buddy, the caption's Alt+letter focuses the box, and the box takes the caption's
    // text as its accessible name, so caption must not be null and should already have its text.
    caption->setBuddy(box);
    box->setAccessibleName(caption->text());
    return box;
}

void addCloseButton(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Close in a button box has the reject role, so its rejected signal closes the dialog as
    // Escape would.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

QAction *menuItem(QMenu *menu, const QString &text, const char *name, const QString &image,
                  QKeySequence::StandardKey shortcut)
{
    QAction *a = menu->addAction(image.isEmpty() ? QIcon() : QIcon(image), text);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    return a;
}

QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode,
                        const QString &filter, const QString &suffix)
{
    auto *d = new QFileDialog(parent);
    d->setObjectName(QLatin1String(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    d->setFileMode(QFileDialog::AnyFile);
    d->setNameFilter(filter);
    d->setOption(QFileDialog::HideNameFilterDetails); // the caption alone
    d->setDefaultSuffix(suffix);
    d->setSizeGripEnabled(true);
    return d;
}

QString askForPath(QFileDialog *dialog, QString &lastChosen)
{
    if (!lastChosen.isEmpty())
        dialog->selectFile(lastChosen);
    // A cancelled dialog, or an accepted one with no file, leaves lastChosen as it was.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    lastChosen = dialog->selectedFiles().first();
    return lastChosen;
}

} // namespace Widgets
