/*
 * Backs the two settings-dialog commands. Create first checks that the built-in text table can be
 * read, then leaves the write to LabelHandler. Delete removes the file at Loc's path and counts an
 * absent file as success.
 */
#include "TranslationsFile.h"

#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"

#include <QFile>
#include <QFileInfo>

bool TranslationsFile::createTranslationsFile()
{
    // The writer logs a failed write itself; only an unreadable table is new here.
    const std::optional<QStringList> table = LabelHandler::getListFromResources();
    if (!table || table->isEmpty()) {
        MyLogger().log(QStringLiteral("Can't read ") + LabelHandler::LABELS_FILE);
        return false;
    }
    return LabelHandler::saveResourceAsTranslationMap();
}

bool TranslationsFile::deleteTranslationsFile()
{
    const QString path = Loc::getTranslationsFile();
    const QFileInfo info(path);
    // A symbolic link whose target is gone still counts as a file here, so it is removed rather
    // than taken as absent.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    MyLogger::logLine(path + QStringLiteral(": ") + file.errorString());
    return false;
}
