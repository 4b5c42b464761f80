#pragma once

#include "journal.h"

#include <QSqlQueryModel>

// The attempts of a journal as a view's rows, fetched as they come into
// view, each column shown as Journal::shown says; sorting asks the journal
// again. Without an open journal it holds no rows.
class AttemptsModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    void show(const Journal *journal, const Journal::Filter &filter);
    Journal::Filter filter() const { return m_filter; }
    Journal::Column sortColumn() const { return m_column; }
    Qt::SortOrder sortOrder() const { return m_order; }
    QString idAt(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void query();

    const Journal *m_journal = nullptr;
    Journal::Filter m_filter;
    Journal::Column m_column = Journal::Date;
    Qt::SortOrder m_order = Qt::DescendingOrder;
};
