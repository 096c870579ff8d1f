#pragma once

#include "Dialogs.h"

// The text-entry dialog for a whole node text: control characters (but tab
// and line feed) are dropped and tabs become spaces; line breaks and colons
// stay (NodeTextRule::typedText, the in-place editor's rule too). Whoever
// stores the answer in a node passes it through NodeTextRule::nodeText.
class Dialogs_Node : public Dialogs
{
public:
    Dialogs_Node() = default;

    QString filterText(const QString &text) const override;
};
