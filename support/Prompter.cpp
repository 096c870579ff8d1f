/*
 * Uses the prompter held in a file-local pointer when one is installed, else a real dialog
 * prompter built on first use.
 */
#include "Prompter.h"

#include "DialogPrompter.h"

namespace {

Prompter *s_installed = nullptr;

} // namespace

Prompter::~Prompter() = default;

Prompter::Answer Prompter::askYesNoCancel(QWidget *, const QString &, const QString &)
{
    return Answer::Cancel;
}

Prompter *Prompter::instance()
{
    if (s_installed)
        return s_installed;
    // Built only on the first call made while nothing is installed.
    static DialogPrompter real;
    return &real;
}

void Prompter::setInstance(Prompter *prompter)
{
    s_installed = prompter;
}

Prompter *Prompter::installedInstance()
{
    return s_installed;
}
