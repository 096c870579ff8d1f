#pragma once

#include "Dialogs.h"

// The text-entry dialog for a whole node text: control characters (but tab
// and line feed) are dropped and tabs become spaces; line breaks and colons
// stay (NodeTextRule::typedText, the in-place editor's rule too). Whoever
// stores the answer in a node passes it through NodeTextRule::nodeText.
// Return makes a line break and Tab a space, so Ctrl+Return (either Enter
// key) is OK from the keyboard; Escape cancels as in every dialog.
class Dialogs_Node : public Dialogs
{
public:
    Dialogs_Node();

    QString filterText(const QString &text) const override;
};
