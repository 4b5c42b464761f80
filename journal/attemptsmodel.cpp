/*
 * Keeps the journal, filter and sort it was last given, and runs the journal's query again
 * whenever one of them changes; rows appear only after show(). Cell texts and captions come from
 * Journal's own formatting.
 */
#include "attemptsmodel.h"

void AttemptsModel::show(const Journal *journal, const Journal::Filter &filter)
{
    m_journal = journal;
    m_filter = filter;
    query();
}

void AttemptsModel::query()
{
    // A journal that did not open is never queried: the model is emptied instead.
    if (m_journal && m_journal->opened().ok)
        setQuery(m_journal->attempts(m_filter, m_column, m_order));
    else
        clear();
}

QString AttemptsModel::idAt(int row) const
{
    // Goes to the base class for the raw value, not the text shown().
    return QSqlQueryModel::data(index(row, Journal::Id)).toString();
}

QVariant AttemptsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole)
        return Journal::shown(Journal::Column(index.column()), QSqlQueryModel::data(index));
    // Time and every column after it align right.
    if (role == Qt::TextAlignmentRole && index.column() >= Journal::Time)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

QVariant AttemptsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Journal::caption(Journal::Column(section));
    return QSqlQueryModel::headerData(section, orientation, role);
}

void AttemptsModel::sort(int column, Qt::SortOrder order)
{
    m_column = Journal::Column(column);
    m_order = order;
    query();
}
