#pragma once

#include "Template.h"

#include <QString>
#include <QVector>

#include <vector>

// One row of the search results: the node's label, its comment on one line
// (each cut to what a cell shows), the Template's name, and the node itself. The node is held together with
// its tree (the search's own copy of the file), so a row stays valid
// whatever the Template view loads meanwhile. Rows of one file share that
// tree and the Template name's text.
struct SearchHit
{
    QString label;
    QString content;
    QString templateName;
    Template::NodeRef node;
};

// Rows handed from a search to the GUI thread in one piece. The rows stay in
// the pieces the search made them in (a file's rows, or small files' rows
// joined), so handing them on never copies a long run of rows.
// filesSearched is the number of files searched when the last of these rows
// was found, so the status line stays exact however late the batch arrives.
struct SearchBatch
{
    quint64 generation = 0;
    std::vector<QVector<SearchHit>> pieces;
    qsizetype rowCount = 0;
    int filesSearched = 0;

    bool isEmpty() const { return rowCount == 0; }
    // Every row, in order.
    QVector<SearchHit> rows() const
    {
        QVector<SearchHit> all;
        all.reserve(rowCount);
        for (const QVector<SearchHit> &piece : pieces)
            all += piece;
        return all;
    }
};
