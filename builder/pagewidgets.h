#pragma once

#include "widgets.h"

#include <QCheckBox>

// A check box of an editor page: at the page's left edge, as wide as a line
// of the page.
inline QCheckBox *pageCheckBox(QWidget *page, const QString &text, const char *name, int top)
{
    return Widgets::checkBox(page, text, name, QRect(3, top, 505, 17));
}
