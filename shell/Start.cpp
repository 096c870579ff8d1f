#include "Start.h"

#include "CutShortTelling.h"
#include "EmptyFile.h"
#include "FileChecker.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "PathMaker.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A text of the table, or its built-in wording when the table is unreadable.
QString text(const QString &key, const QString &fallback)
{
    const QString value = LabelHandler::get(key);
    return value.isNull() ? fallback : value;
}

} // namespace

Start::Start(QWidget *brindlow)
    : m_brindlow(brindlow)
{
}

bool Start::doStartup()
{
    if (!isProperRuntimeVersion())
        return false;
    if (isExistingUser())
        return setUpForExistingUser();
    return setUpForNewUser();
}

bool Start::isProperRuntimeVersion()
{
    return isProperRuntimeVersion(SystemInfo::getRuntimeVersionString());
}

bool Start::isProperRuntimeVersion(const QString &versionText)
{
    if (SystemInfo::isOnePointSevenOrGreater(SystemInfo::getStringAsFloat(versionText)))
        return true;
    showStandardMessage(text(QStringLiteral("gw"),
                             QStringLiteral("Brindlow needs a newer version of Qt")));
    return false;
}

bool Start::isExistingUser() const
{
    return QFileInfo::exists(Loc::getPrefsFile());
}

bool Start::setUpForExistingUser()
{
    if (!loadPrefsFromFile())
        return false;
    setLogFile();
    const std::optional<QString> folder = Prefs::get(QStringLiteral("folder.templates"));
    if (folder && !folder->isEmpty())
        return true;
    return setInitialTemplatesFolder();
}

bool Start::setUpForNewUser()
{
    // Without the built-in defaults the program still starts, on an empty map
    // in which every reader takes its own fallback.
    if (!Prefs::loadPrefsFromResources())
        Prefs::setMap(Prefs::Map());
    createFolderIfRequired(Loc::getInitialTemplatesFolder());
    if (!setInitialTemplatesFolder())
        return false;
    if (!savePrefsMap())
        return false;
    createInitialTemplate();
    setLogFile();
    return true;
}

bool Start::loadPrefsFromFile()
{
    const QString file = Loc::getPrefsFile();
    QStringList cutShort;
    const bool loaded = Prefs::loadPrefsFromFile(file, &cutShort);
    // Told in a box, not only logged: the log of a start that goes well is
    // emptied once the window shows. Told first: it may be why the file
    // can't be used.
    CutShortTelling::tell(m_brindlow, CutShortTelling::Of::OtherFile, file, cutShort);
    if (loaded)
        return true;
    showPrefsFileErrorMsg(file);
    return false;
}

bool Start::savePrefsMap()
{
    const QString file = Loc::getPrefsFile();
    if (Prefs::savePrefsMap(file))
        return true;
    showPrefsFileErrorMsg(file);
    return false;
}

bool Start::setInitialTemplatesFolder()
{
    const QString folder = Loc::getInitialTemplatesFolder();
    createFolderIfRequired(folder);
    if (Prefs::setTemplatesFolderIfLegal(folder))
        return true;
    // What failed, why, and where the folder came from when Pointer.txt
    // chose it: the user must know which file to mend.
    QString why;
    FileChecker::isLegalExistingFolder(folder, &why);
    QString message = text(QStringLiteral("gx"), QStringLiteral("Can't write to")) + QLatin1Char(' ')
                      + PrintableText::of(folder);
    if (!why.isEmpty())
        message += QLatin1Char('\n') + why;
    if (Loc::getPointedToFolder())
        message += QLatin1Char('\n') + text(QStringLiteral("jp"), QStringLiteral("This folder was chosen by"))
                   + QLatin1Char(' ') + PrintableText::of(QFileInfo(Loc::getPointerFile()).absoluteFilePath());
    MyLogger::logLine(QString(message).replace(QLatin1Char('\n'), QStringLiteral(": ")));
    showStandardMessage(message);
    return false;
}

bool Start::createInitialTemplate()
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder)
        return false;
    const QDir dir(*folder);
    // A folder we cannot list may well hold the user's files: leave it alone.
    if (!dir.exists() || !dir.isReadable())
        return false;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (!entries.isEmpty())
        return false;
    const QString name = text(QStringLiteral("hb"), QStringLiteral("Template")) + QStringLiteral(".txt");
    return EmptyFile::createEmptyFile(dir.filePath(name)).has_value();
}

void Start::createFolderIfRequired(const QString &folder)
{
    // A refusal passes silently: the folder test that follows reports it.
    // Owner-only, as every folder made for the user's text.
    PathMaker::makeFolderForPath(folder);
}

void Start::setLogFile()
{
    MyLogger::setLogFile(Loc::getLogFile());
}

void Start::showPrefsFileErrorMsg(const QString &file)
{
    showStandardMessage(text(QStringLiteral("gx"), QStringLiteral("Can't write to"))
                        + QLatin1Char(' ') + PrintableText::of(file));
}

void Start::showStandardMessage(const QString &text)
{
    Prompter::instance()->showInformation(m_brindlow, text);
}
