#include "Dialogs_Node.h"

#include "NodeTextRule.h"

QString Dialogs_Node::filterText(const QString &text) const
{
    QString filtered = NodeTextRule::withoutControls(text);
    filtered.replace(u'\t', u' ');
    return filtered;
}
