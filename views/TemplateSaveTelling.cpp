// What the user hears of the saves nobody waits for: a failed save (once
// per run of failing saves of a file), a Template that someone else had
// changed and whose version was kept as a copy (or, written while the save
// replaced the file, could not be kept), a save in place cut short
// (found at the next load) with the version kept from before it, and the questions at
// closing and at leaving the shown Template when a save failed.

#include "Template.h"

#include "CutShortTelling.h"
#include "LabelHandler.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "TemplateSaveQueue.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QStringList>

namespace {

QString cantSave()
{
    return LabelHandler::get(QStringLiteral("C"));
}

// The reason a save failed, on a line of its own after what came before.
QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + PrintableText::of(reason);
}

QString reportText(const TemplateSaveQueue::Report &report)
{
    using Report = TemplateSaveQueue::Report;
    if (report.kind == Report::Kind::Failed)
        return withReason(cantSave() + QStringLiteral(": ") + PrintableText::of(report.path), report.reason);
    // A path starts a line of its own, where the box can wrap it.
    const auto paths = [](const char *key, const QStringList &values) {
        QStringList lines{LabelHandler::get(key) + QLatin1Char(':')};
        for (const QString &value : values)
            lines << PrintableText::of(value);
        return lines;
    };
    if (report.kind == Report::Kind::CutShort)
        return CutShortTelling::text(CutShortTelling::Of::Template, report.path, report.copies);
    // Never "saved" for a save that failed.
    const bool tree = report.content == Report::Content::Tree;
    const char *outcome = tree ? (report.written ? "hw" : "hx") : (report.written ? "hy" : "hz");
    QStringList lines{LabelHandler::get("hu") + QStringLiteral(": ") + PrintableText::of(QFileInfo(report.path).fileName())};
    if (!report.copies.isEmpty())
        lines << paths("hv", report.copies);
    // Written while the save replaced the file, and not kept: why.
    if (!report.lost.isEmpty())
        lines << paths("kp", {report.lost});
    lines << paths(outcome, {report.path});
    return withReason(lines.join(QLatin1Char('\n')), report.written ? QString() : report.reason);
}

// "Can't save: " and the files, one a line, each followed by why its save
// failed where that is known, then a blank line and the question.
QString failedQuestion(const QStringList &files, const QString &question)
{
    const TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    QStringList shown;
    for (const QString &file : files)
        shown.append(withReason(PrintableText::of(file), queue.failureReason(file)));
    return cantSave() + QStringLiteral(": ") + shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
           + question;
}

// Shows the reports not told yet, but for the failures that the question
// about to be asked names anyway and those a later save has mended.
void tellReportsBeforeQuestion(QWidget *parent, const QStringList &named)
{
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    for (const TemplateSaveQueue::Report &report : queue.takeReports()) {
        if (report.kind == TemplateSaveQueue::Report::Kind::Failed
            && (named.contains(report.path) || !queue.isFailing(report.path)))
            continue;
        Prompter::instance()->showInformation(parent, reportText(report));
    }
}

} // namespace

void Template::tellSaveReports()
{
    if (m_tellingSaveReports)
        return; // the loop below takes what comes while a box is open
    const QScopedValueRollback<bool> telling(m_tellingSaveReports, true);
    for (;;) {
        const QList<TemplateSaveQueue::Report> reports = TemplateSaveQueue::instance().takeReports();
        if (reports.isEmpty())
            return;
        for (const TemplateSaveQueue::Report &report : reports)
            Prompter::instance()->showInformation(this, reportText(report));
    }
}

bool Template::mayClose(QWidget *parent)
{
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    queue.waitUntilIdle();
    // Its cause may be gone (a folder made writable again): only a save
    // that fails again is asked about.
    retryFailingSave();
    const QStringList failing = queue.failingPaths();
    tellReportsBeforeQuestion(parent, failing);
    if (failing.isEmpty())
        return true;
    if (!Prompter::instance()->askYesNoDefaultNo(parent, cantSave(),
                                                 failedQuestion(failing, LabelHandler::get("ia"))))
        return false;
    // The user let those edits go.
    for (const QString &path : failing)
        queue.forgetFailure(path);
    return true;
}

bool Template::mayLeave(QWidget *parent)
{
    if (!m_currentTemplate)
        return true;
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    // The outcome of every save asked for so far decides.
    queue.waitUntilIdle();
    const QString file = *m_currentTemplate;
    if (!queue.isFailing(file) || retryFailingSave())
        return true;
    tellReportsBeforeQuestion(parent, {file});
    // The failure is forgotten once the view has left the tree (a load, a
    // clear), not here: a command may still stop after a Yes, and the tree
    // with its edit then stays.
    return Prompter::instance()->askYesNoDefaultNo(parent, cantSave(),
                                                   failedQuestion({file}, LabelHandler::get("ib")));
}
