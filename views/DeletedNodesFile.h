#pragma once

#include "Node_Markable.h"

#include <QString>
#include <QStringList>

// The record of deleted nodes, "DeletedNodes.txt" in the data folder: per
// deletion a line "--", a header line and the deleted subtree, one line per
// node with one leading space per level below the deleted node and the node's
// text unchanged (empty texts kept). Nothing reads it back.
//
// Each record is appended with one write, so a crash or a full disk never
// leaves half a record. The file is readable and writable by its owner
// only, from the moment it is made, and an older one is made so before a
// record goes in: the deleted nodes may hold passwords. Something other
// than a regular file in its place (a named pipe) takes no record.
class DeletedNodesFile
{
public:
    static const QString SEPARATOR; // "--"

    // The file of the current base folder.
    DeletedNodesFile();
    explicit DeletedNodesFile(const QString &file);

    QString file() const { return m_file; }

    // Appends the record of the subtree whose top is node. False when
    // nothing was written (a folder in the file's place, a failed write; the
    // writer logs a failed write).
    bool saveDeletedNode(const Node_Markable &node, const QString &header) const;

    // "--", the header, the subtree lines.
    static QStringList recordLines(const Node_Markable &node, const QString &header);
    // The subtree in pre-order, each node's text behind one space per level
    // below node. Iterative: any depth is safe.
    static QStringList subtreeLines(const Node_Markable &node);
    // Text "ci", the short date and time now, text "N" and the absolute path
    // of the Template file, separated by single spaces.
    static QString getDeletedNodeHeader(const QString &templateFile);

private:
    QString m_file;
};
