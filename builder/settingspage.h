#pragma once

#include "testlayout.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The page of a test's general settings: its name, its author, the message
// at its end and the four switches of how the runner treats it.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // Shows settings without signalling a change.
    void setSettings(const TestSettings &settings);
    // The settings as the page shows them.
    TestSettings settings() const;

signals:
    // The author changed a setting.
    void changed();

private:
    void SettingsChange();

    bool m_updating = false;
    QLineEdit *TestName = nullptr;
    QLineEdit *Author = nullptr;
    QLineEdit *MessageOnComplete = nullptr;
    QCheckBox *AllowFinish = nullptr;
    QCheckBox *ShowResult = nullptr;
    QCheckBox *DisableOpenTest = nullptr;
    QCheckBox *ExitOnComplete = nullptr;
};
