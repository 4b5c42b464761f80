#pragma once

#include "spool.h"

#include <QMetaType>
#include <QSqlQuery>

// What the journal's and the spool's tests share beyond the sample
// attempts: they both count rows and compare what became of a recording.

Q_DECLARE_METATYPE(Spool::Recorded)

// How many rows the query gives.
inline int rowsOf(QSqlQuery query)
{
    int n = 0;
    while (query.next())
        ++n;
    return n;
}
