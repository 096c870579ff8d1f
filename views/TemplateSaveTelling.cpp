// What the user hears of the saves nobody waits for: a failed save (once
// per run of failing saves), a Template that someone else had changed and
// whose version was kept as a copy, and the question at closing when a save
// failed.

#include "Template.h"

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

QString reportText(const TemplateSaveQueue::Report &report)
{
    using Report = TemplateSaveQueue::Report;
    if (report.kind == Report::Kind::Failed)
        return cantSave() + QStringLiteral(": ") + PrintableText::of(report.path);
    // A path starts a line of its own, where the box can wrap it.
    const auto paths = [](const char *key, const QStringList &values) {
        QStringList lines{LabelHandler::get(key) + QLatin1Char(':')};
        for (const QString &value : values)
            lines << PrintableText::of(value);
        return lines;
    };
    // Never "saved" for a save that failed.
    const bool tree = report.content == Report::Content::Tree;
    const char *outcome = tree ? (report.written ? "hw" : "hx") : (report.written ? "hy" : "hz");
    QStringList lines{LabelHandler::get("hu") + QStringLiteral(": ") + PrintableText::of(QFileInfo(report.path).fileName())};
    lines << paths("hv", report.copies) << paths(outcome, {report.path});
    return lines.join(QLatin1Char('\n'));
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
    const QStringList failing = queue.failingPaths();
    // A failure still unresolved is named in the question below.
    for (const TemplateSaveQueue::Report &report : queue.takeReports()) {
        if (report.kind == TemplateSaveQueue::Report::Kind::OutsideKept)
            Prompter::instance()->showInformation(parent, reportText(report));
    }
    if (failing.isEmpty())
        return true;
    const QString question = cantSave() + QStringLiteral(": ") + failing.join(QLatin1Char('\n'))
                             + QStringLiteral("\n\nClose anyway? The changes that were not saved are lost.");
    if (!Prompter::instance()->askYesNoDefaultNo(parent, cantSave(), question))
        return false;
    // The user let those edits go.
    for (const QString &path : failing)
        queue.forgetFailure(path);
    return true;
}
