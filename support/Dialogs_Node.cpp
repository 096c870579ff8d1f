#include "Dialogs_Node.h"

#include "NodeTextRule.h"

QString Dialogs_Node::filterText(const QString &text) const
{
    return NodeTextRule::typedText(text);
}
