#pragma once

#include "Template.h"

#include <QString>
#include <QVector>

// One row of the search results: the node's label, its comment on one line,
// the Template's name, and the node itself. The node is held together with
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

// Rows handed from a search to the GUI thread in one piece. filesSearched is
// the number of files searched when the last of these rows was found, so the
// status line stays exact however late the batch arrives.
struct SearchBatch
{
    quint64 generation = 0;
    QVector<SearchHit> rows;
    int filesSearched = 0;
};
