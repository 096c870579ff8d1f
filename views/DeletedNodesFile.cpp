/*
 * Appends a record of a deleted subtree to the deleted-nodes file: a separator, a header and one
 * line per node. recordLines puts the header before the lines that subtreeLines gathers in
 * pre-order, and saveDeletedNode hands the whole list to the appending writer in a single save.
 */
#include "DeletedNodesFile.h"

#include "DateMaker.h"
#include "LabelHandler.h"
#include "ListSaver_AppendUTF8.h"
#include "Loc.h"
#include "PathMaker.h"

#include <QFileInfo>

const QString DeletedNodesFile::SEPARATOR = QStringLiteral("--");

DeletedNodesFile::DeletedNodesFile() : m_file(Loc::getDeletedNodesFile()) {}

DeletedNodesFile::DeletedNodesFile(const QString &file) : m_file(file) {}

bool DeletedNodesFile::saveDeletedNode(const Node_Markable &node, const QString &header) const
{
    // No record is written when no file is set, a folder stands in its place, or the folder for it
    // can't be made.
    if (m_file.isEmpty() || QFileInfo(m_file).isDir() || !PathMaker::makeFolderForFile(m_file))
        return false;
    // Created for its owner, and an older file made so before the record.
    ListSaver_AppendUTF8 saver(ListSaver_AppendUTF8::Readers::OwnerOnly);
    return saver.save(m_file, recordLines(node, header));
}

QStringList DeletedNodesFile::recordLines(const Node_Markable &node, const QString &header)
{
    QStringList lines{SEPARATOR, header};
    lines.append(subtreeLines(node));
    return lines;
}

QStringList DeletedNodesFile::subtreeLines(const Node_Markable &node)
{
    QStringList lines;
    const int topLevel = node.level();
    // The level is tracked while walking: asking each node for it would cost
    // its depth.
    int level = topLevel;
    for (const Node_Markable *n = &node; n;) {
        lines.append(Node_Markable::getIndentString(level - topLevel) + n->getText());
        if (!n->isLeaf()) {
            n = n->firstChild();
            ++level;
            continue;
        }
        // Climbs until an ancestor has a next sibling; reaching node itself ends the walk, so
        // node's own siblings are never listed.
        while (n != &node) {
            if (const Node_Markable *sibling = n->nextSibling()) {
                n = sibling;
                break;
            }
            n = n->parent();
            --level;
        }
        if (n == &node)
            break;
    }
    return lines;
}

QString DeletedNodesFile::getDeletedNodeHeader(const QString &templateFile)
{
    // An empty Template file name leaves the header's path empty.
    const QString path = templateFile.isEmpty() ? QString() : QFileInfo(templateFile).absoluteFilePath();
    return LabelHandler::get(QStringLiteral("ci")) + QLatin1Char(' ') + DateMaker().makeDateTime()
           + QLatin1Char(' ') + LabelHandler::get(QStringLiteral("N")) + QLatin1Char(' ') + path;
}
