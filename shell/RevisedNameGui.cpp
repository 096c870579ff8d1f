#include "RevisedNameGui.h"

#include "FileChecker.h"
#include "LabelHandler.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "SystemError.h"
#include "TemplateNameRule.h"
#include "TemplatesList.h"
#include "Trim.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

RevisedNameGui::RevisedNameGui(QWidget *parent)
    : m_parent(parent)
{
}

std::optional<QString> RevisedNameGui::getRevisedName(const std::optional<QString> &oldName)
{
    return getRevisedNameLoop(getInstructions_Original(), oldName.value_or(QString()),
                              LabelHandler::get(QStringLiteral("V")));
}

std::optional<QString> RevisedNameGui::getRevisedNameLoop(QStringList lines,
                                                          const QString &oldName,
                                                          const QString &title,
                                                          const std::optional<QString> &initial)
{
    QString field = initial.value_or(oldName);
    // Each turn asks once more; only Cancel, a blank answer or the old name end it.
    for (;;) {
        const std::optional<QString> name = getNameViaGui(lines, field, title);
        // An untouched field renames nothing, also when the old name has
        // blanks at its ends that the trim would drop.
        if (!name || *name == oldName || m_lastAnswer == oldName)
            return std::nullopt;
        if (const std::optional<QString> why = getNewNameRefusal(*name); why && !why->isEmpty()) {
            // The reason, and the name as typed to correct.
            lines = getInstructions_NameRefused(*name, *why);
            field = m_lastAnswer;
        } else if (templateExists(*name)) {
            lines = getInstructions_NameExists(*name);
            field = oldName;
        } else {
            return name;
        }
    }
}

std::optional<QString> RevisedNameGui::getNameViaGui(const QStringList &lines,
                                                     const QString &initial,
                                                     const QString &title)
{
    const std::optional<QString> answer =
        Prompter::instance()->askLine(m_parent, title, lines, initial);
    m_lastAnswer = answer.value_or(QString());
    if (!answer)
        return std::nullopt;
    const QString trimmed = Trim::trim(*answer);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QStringList RevisedNameGui::getInstructions_Original()
{
    return {LabelHandler::get(QStringLiteral("U"))};
}

QStringList RevisedNameGui::getInstructions_NameExists(const QString &name)
{
    return {LabelHandler::get(QStringLiteral("W")), PrintableText::of(name) + QLatin1Char(' '),
            LabelHandler::get(QStringLiteral("X"))};
}

QStringList RevisedNameGui::getInstructions_NameRefused(const QString &name, const QString &why)
{
    return {LabelHandler::get(QStringLiteral("g")) + QStringLiteral(": ") + PrintableText::of(name), why,
            LabelHandler::get(QStringLiteral("U"))};
}

QStringList RevisedNameGui::getInstructions_NewNameRefused(const QString &name, const QString &why)
{
    return {LabelHandler::get(QStringLiteral("il")) + QStringLiteral(": ") + PrintableText::of(name), why,
            LabelHandler::get(QStringLiteral("ax"))};
}

std::optional<QString> RevisedNameGui::getNewNameRefusal(const QString &name)
{
    using Refusal = TemplateNameRule::Refusal;
    switch (TemplateNameRule::refusal(name)) {
    case Refusal::None:
        return std::nullopt;
    case Refusal::Dots:
        return LabelHandler::get(QStringLiteral("im"));
    case Refusal::Slash:
        return LabelHandler::get(QStringLiteral("in"));
    case Refusal::Blank:
        // No name at all: as a blank answer, nothing happens and nothing is said.
        return QString();
    case Refusal::Control:
        break;
    }
    return LabelHandler::get(QStringLiteral("io"));
}

std::optional<QString> RevisedNameGui::getRenameFailure(const QString &oldName, const QString &why)
{
    const QString what = LabelHandler::get(QStringLiteral("g")) + QStringLiteral(": ") + PrintableText::of(oldName);
    // The folder test tells whether the folder is at fault; the reason is
    // the system's own for the rename.
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (folder && !folder->isEmpty() && !FileChecker::isLegalExistingFolder(*folder)) {
        return what + QLatin1Char('\n') + LabelHandler::get(QStringLiteral("gx")) + QLatin1Char(' ')
               + PrintableText::of(QFileInfo(*folder).absoluteFilePath()) + QLatin1Char('\n') + why;
    }
    // Refusals that come from the file or the disk, never from the name.
    for (const int error : {EPERM, EACCES, EROFS, EIO, ENOSPC, EDQUOT, EBUSY}) {
        if (why == SystemError::text(error))
            return what + QLatin1Char('\n') + why;
    }
    return std::nullopt;
}

bool RevisedNameGui::templateExists(const QString &name)
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty())
        return false;
    const QFileInfo info(QDir(*folder).filePath(name + QStringLiteral(".txt")));
    return info.exists() || info.isSymLink();
}

bool RevisedNameGui::handleRenameTemplateRequest(const Request &request)
{
    const std::optional<QString> oldName =
        request.list ? request.list->getSelectedName() : std::nullopt;
    if (!oldName) {
        Prompter::instance()->showInformation(request.owner,
                                              LabelHandler::get(QStringLiteral("av")));
        return false;
    }
    RevisedNameGui asker(request.owner);
    std::optional<QString> newName = asker.getRevisedName(oldName);
    for (;;) {
        if (!newName)
            return false;
        // Done or Cancel after the rename would write the old path again.
        if (request.endEditorSession && !request.endEditorSession())
            return false;
        QString why;
        if (request.list->renameCurrentTemplate(*newName, &why))
            return true;
        if (why.isEmpty())
            return false;
        // A folder that takes no change, or a file the system won't move:
        // no other name would do, so it is told, not asked again.
        if (const std::optional<QString> told = getRenameFailure(*oldName, why)) {
            Prompter::instance()->showInformation(request.owner, *told);
            return false;
        }
        // A name the file system refuses (too long, taken meanwhile): the
        // question again with the reason and the name as typed.
        newName = asker.getRevisedNameLoop(getInstructions_NameRefused(*newName, why), *oldName,
                                           LabelHandler::get(QStringLiteral("V")),
                                           asker.lastAnswer());
    }
}
