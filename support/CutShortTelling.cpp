/*
 * Turns a cut-short save into words twice. text builds the multi-line notice for a message box,
 * and logLine builds a single log line. tell logs first, then shows the box through the Prompter.
 */
#include "CutShortTelling.h"

#include "LabelHandler.h"
#include "MyLogger.h"
#include "PrintableText.h"
#include "Prompter.h"

#include <QFileInfo>

namespace CutShortTelling {

// Only the file's name shows on the first line. Each copy keeps its full path on a line of its
// own, so two copies give four lines.
QString text(Of of, const QString &file, const QStringList &copies)
{
    // A path starts a line of its own, where the box can wrap it.
    QStringList lines{LabelHandler::get(of == Of::Template ? "jx" : "ku") + QStringLiteral(": ")
                      + PrintableText::of(QFileInfo(file).fileName())};
    lines << LabelHandler::get("jy") + QLatin1Char(':');
    for (const QString &copy : copies)
        lines << PrintableText::of(copy);
    return lines.join(QLatin1Char('\n'));
}

QString logLine(const QString &file, const QStringList &copies)
{
    // Unlike text, this keeps the file's full path and joins the copies with commas.
    return QStringLiteral("A save was cut short: ") + file + QStringLiteral(": the version before it is kept as ")
           + copies.join(QStringLiteral(", "));
}

void tell(QWidget *parent, Of of, const QString &file, const QStringList &copies)
{
    // An empty list leaves both the log and the screen untouched.
    if (copies.isEmpty())
        return;
    MyLogger::logLine(logLine(file, copies));
    Prompter::instance()->showInformation(parent, text(of, file, copies));
}

} // namespace CutShortTelling
