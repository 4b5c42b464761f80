/*
 * Builds the page of general settings at fixed positions: three single-line edits and four check
 * boxes. Every edit or toggle goes through SettingsChange to changed(), except while setSettings()
 * fills the widgets with m_updating raised. settings() rebuilds a TestSettings from the widgets on
 * each call, so the page holds no copy of its own.
 */
#include "settingspage.h"

#include "filesafeinput.h"
#include "inidocument.h"
#include "pagewidgets.h"
#include "widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Makes one of the page's line edits, each with the same left edge and width, its top given by the
// caller and its caption linked to it as buddy.
QLineEdit *editBox(QWidget *parent, const char *name, int top, QLabel *caption)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(172, top, 436, 24);
    // Input is limited by FileTextValidator and to IniDocument::MaxValueLength characters; the
    // edit is the validator's parent and so owns it.
    e->setValidator(new FileTextValidator(e));
    e->setMaxLength(IniDocument::MaxValueLength);
    caption->setBuddy(e);
    return e;
}

} // namespace

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
{
    using Widgets::label;
    setObjectName(QStringLiteral("MainPage"));
    TestName = editBox(this, "TestName", 18,
                       label(this, QStringLiteral("Название:"), "Label1", {3, 21}));
    Author = editBox(this, "Author", 48,
                     label(this, QStringLiteral("Составитель:"), "Label2", {3, 51}));
    MessageOnComplete = editBox(
            this, "MessageOnComplete", 78,
            label(this, QStringLiteral("Сообщение о завершении теста:"), "Label3", {3, 81}));
    AllowFinish = pageCheckBox(
            this, QStringLiteral("Разрешить завершать тест, даже если завершены не все задания"),
            "AllowFinish", 117);
    ShowResult = pageCheckBox(this, QStringLiteral("Показывать результаты теста по завершению"),
                              "ShowResult", 140);
    DisableOpenTest
            = pageCheckBox(this,
                           QStringLiteral("Отключить пункт меню \"Загрузить тест\" во время "
                                          "прохождения теста"),
                           "DisableOpenTest", 163);
    ExitOnComplete = pageCheckBox(this, QStringLiteral("Закрывать программу по завершению теста"),
                                  "ExitOnComplete", 186);
    // textChanged fires for setText() too, which is why setSettings() raises m_updating.
    for (QLineEdit *edit : {TestName, Author, MessageOnComplete})
        connect(edit, &QLineEdit::textChanged, this, &SettingsPage::SettingsChange);
    for (QCheckBox *box : {AllowFinish, ShowResult, DisableOpenTest, ExitOnComplete})
        connect(box, &QCheckBox::toggled, this, &SettingsPage::SettingsChange);
    // Tab order runs from the name through the four check boxes before the author and the message,
    // not in the top-to-bottom order of the widgets.
    QWidget::setTabOrder(TestName, ShowResult);
    QWidget::setTabOrder(ShowResult, AllowFinish);
    QWidget::setTabOrder(AllowFinish, DisableOpenTest);
    QWidget::setTabOrder(DisableOpenTest, ExitOnComplete);
    QWidget::setTabOrder(ExitOnComplete, Author);
    QWidget::setTabOrder(Author, MessageOnComplete);
}

void SettingsPage::setSettings(const TestSettings &settings)
{
    // Without the flag every setText and setChecked below would emit changed() once each.
    m_updating = true;
    TestName->setText(settings.testName);
    Author->setText(settings.author);
    MessageOnComplete->setText(settings.messageOnComplete);
    AllowFinish->setChecked(settings.allowFinish);
    ShowResult->setChecked(settings.showResult);
    DisableOpenTest->setChecked(settings.disableOpenTest);
    ExitOnComplete->setChecked(settings.exitOnComplete);
    m_updating = false;
}

TestSettings SettingsPage::settings() const
{
    TestSettings settings;
    settings.testName = TestName->text();
    settings.author = Author->text();
    settings.messageOnComplete = MessageOnComplete->text();
    settings.allowFinish = AllowFinish->isChecked();
    settings.showResult = ShowResult->isChecked();
    settings.disableOpenTest = DisableOpenTest->isChecked();
    settings.exitOnComplete = ExitOnComplete->isChecked();
    return settings;
}

void SettingsPage::SettingsChange()
{
    if (!m_updating)
        emit changed();
}
