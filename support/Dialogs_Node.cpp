#include "Dialogs_Node.h"

QString Dialogs_Node::filterText(const QString &text) const
{
    QString filtered = text;
    filtered.replace(u'\t', u' ');
    return filtered;
}
