#pragma once

#include "Dialogs.h"

// The text-entry dialog for a whole node text: only tabs are changed (to
// spaces); line breaks and colons stay.
class Dialogs_Node : public Dialogs
{
public:
    Dialogs_Node() = default;

    QString filterText(const QString &text) const override;
};
