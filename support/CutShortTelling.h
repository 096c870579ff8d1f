#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the user is told of a save cut short (CutShortClaim): the file, that
// it may hold parts of two versions, and where each version from before is
// kept, a path a line.
namespace CutShortTelling {

enum class Of { Template, OtherFile };

QString text(Of of, const QString &file, const QStringList &copies);
// The same in the log.
QString logLine(const QString &file, const QStringList &copies);
// Logs it and shows it in a message box over parent; nothing for no copies.
void tell(QWidget *parent, Of of, const QString &file, const QStringList &copies);

} // namespace CutShortTelling
