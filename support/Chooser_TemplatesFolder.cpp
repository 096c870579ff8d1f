/*
 * Asks for a Templates Folder through the shared folder chooser, labelled with text "dv".
 */
#include "Chooser_TemplatesFolder.h"

#include "Chooser_Folder.h"
#include "LabelHandler.h"

std::optional<QString> Chooser_TemplatesFolder::selectTemplatesFolder(QWidget *parent,
                                                                      const QString &startFolder)
{
    QString text = LabelHandler::get(QStringLiteral("dv"));
    // A null text from the table brings in the built-in wording.
    if (text.isNull())
        text = QStringLiteral("Select Templates Folder");
    return Chooser_Folder::selectFolder(parent, startFolder, text);
}
