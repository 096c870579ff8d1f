/*
 * Builds the locations window: a read-only, non-wrapping text area filled with "caption: path"
 * lines, sized to show them all, and opened modally through the Prompter. Paths come from Loc,
 * Prefs and the current Template, and each becomes an absolute path only when something exists
 * there. Once filled, every caret move runs handleCaretChanged. That method takes the caret's
 * line, cuts out its link with getLink, and hands it to FileBrowser either as a web address or as
 * a file URI.
 */
#include "AboutLocations.h"

#include "FileBrowser.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "Prefs.h"
#include "Prompter.h"
#include "Template.h"
#include "TextArea_Hilighted.h"
#include "Trim.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QtMath>
#include <QTextBlock>

const QString AboutLocations::BRINDLOW_FOLDER = QStringLiteral("Brindlow Folder");
const QString AboutLocations::FOLDERS_FILE = QStringLiteral("Folders File");
const QString AboutLocations::POINTER_FILE = QStringLiteral("Pointer File");
const QString AboutLocations::DELETED_NODES_FILE = QStringLiteral("Deleted Nodes File");
const QString AboutLocations::PROGRAM_FILE = QStringLiteral("brindlow");

namespace {

// Nothing when Loc has no program folder; getFileAsString then shows the line as "none".
std::optional<QString> inProgramFolder(const QString &name)
{
    const std::optional<QString> folder = Loc::getProgramFolder();
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(name);
}

constexpr int MARGIN = 3;
// Caps the area's minimum width; longer lines scroll sideways because wrapping is off.
constexpr int MAX_WIDTH = 1200;

} // namespace

AboutLocations::AboutLocations(const Template *templateView, QWidget *parent)
    : m_template(templateView), m_parent(parent)
{
    // The area must exist before setArray fills and measures it.
    createTextArea();
    setArray(getFileStringsArray());
    // Connected after the text is set: filling the area opens nothing.
    QObject::connect(m_textArea.get(), &QPlainTextEdit::cursorPositionChanged, m_textArea.get(),
                     [this]() { handleCaretChanged(); });
}

AboutLocations::~AboutLocations() = default;

void AboutLocations::createTextArea()
{
    m_textArea = std::make_unique<TextArea_Hilighted>();
    m_textArea->setObjectName(QStringLiteral("locationsArea"));
    // An etched frame around a 3-pixel margin.
    m_textArea->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_textArea->document()->setDocumentMargin(MARGIN);
    // Without wrapping each entry is exactly one text block, so the caret's block is one whole
    // "caption: path" line for getTextAtCaret.
    m_textArea->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A list to click, not a text to edit; the caret still moves by mouse and keys.
    m_textArea->setReadOnly(true);
    m_textArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QStringList AboutLocations::getFileStringsArray() const
{
    // Without a view the Template line reads "none".
    const std::optional<QString> currentTemplate =
        m_template ? m_template->getCurrentTemplate() : std::nullopt;
    // The three empty strings become blank lines between the groups; getLink finds no ": " in
    // them, so clicking them opens nothing.
    return {
        createLine(BRINDLOW_FOLDER, getFileAsString(Loc::getBrindlowFolder())),
        createLine(LabelHandler::get("fm"), getFileAsString(Prefs::getFileFromPrefs(QStringLiteral("folder.templates")))),
        createLine(LabelHandler::get("fi"), getFileAsString(Loc::getArchivesFolder())),
        QString(),
        createLine(LabelHandler::get("fn"), getFileAsString(currentTemplate)),
        createLine(FOLDERS_FILE, getFileAsString(Loc::getFoldersFile())),
        createLine(LabelHandler::get("fl"), getFileAsString(Loc::getPrefsFile())),
        createLine(LabelHandler::get("hj"), getFileAsString(Loc::getTranslationsFile())),
        QString(),
        createLine(LabelHandler::get("fj"), getFileAsString(inProgramFolder(PROGRAM_FILE))),
        createLine(LabelHandler::get("gk"), getFileAsString(inProgramFolder(Loc::BRINDLOW_EXE))),
        createLine(POINTER_FILE, getFileAsString(Loc::getPointerFile())),
        createLine(LabelHandler::get("fk"), getFileAsString(Loc::getLogFile())),
        createLine(DELETED_NODES_FILE, getFileAsString(Loc::getDeletedNodesFile())),
        QString(),
        createLine(LabelHandler::get("fp"), LabelHandler::get("ak")),
        createLine(LabelHandler::get("fq"), LabelHandler::get("ae")),
    };
}

QString AboutLocations::createLine(const QString &caption, const QString &value)
{
    return caption + QStringLiteral(": ") + value;
}

QString AboutLocations::getFileAsString(const std::optional<QString> &file)
{
    // A missing value, an empty path and a path where nothing exists all read "none", so a deleted
    // file shows as "none" rather than as a dead path.
    if (!file || file->isEmpty())
        return QStringLiteral("none");
    const QFileInfo info(*file);
    if (!info.exists())
        return QStringLiteral("none");
    // Relative paths are resolved against the current directory; links are not followed.
    return info.absoluteFilePath();
}

void AboutLocations::setArray(const QStringList &lines)
{
    QString all;
    for (const QString &line : lines)
        all += line + QLatin1Char('\n');
    m_textArea->setText(all);
    // Wide and tall enough for every line, so the window shows them all
    // without scrolling (up to a width that still fits a screen).
    m_textArea->ensurePolished();
    const QFontMetrics metrics(m_textArea->font());
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    // Both sides of the frame, MARGIN and the document margin rounded up; with a frame width of 2
    // and a margin of 3 this is 2 * (2 + 3 + 3) = 16 pixels.
    const int frame = 2 * (m_textArea->frameWidth() + MARGIN + qCeil(m_textArea->document()->documentMargin()));
    // Four average characters of slack keep the longest line from touching the edge.
    const int slack = metrics.averageCharWidth() * 4;
    // Height allows two spare line spacings; for the 17 lines that is 19 line spacings plus the
    // frame.
    m_textArea->setMinimumSize(qMin(width + frame + slack, MAX_WIDTH),
                               metrics.lineSpacing() * int(lines.size() + 2) + frame);
}

void AboutLocations::showAboutMessage()
{
    Prompter::instance()->showWidget(m_parent, LabelHandler::get("hk"), m_textArea.get());
}

std::optional<QString> AboutLocations::getTextAtCaret() const
{
    const QTextBlock block = m_textArea->textCursor().block();
    if (!block.isValid())
        return std::nullopt;
    // Trimmed so surrounding spaces never become part of a path.
    return Trim::trim(block.text());
}

std::optional<QString> AboutLocations::getLink(const QString &line)
{
    // Only the first ": " splits, so "Pointer File: /a/b: c" links to "/a/b: c".
    const int at = line.indexOf(QStringLiteral(": "));
    if (at < 0)
        return std::nullopt;
    QString link = line.mid(at + 2);
    // The program lines open the program folder. A folder of the same name
    // (the product folder "Brindlow") is opened as itself.
    const QFileInfo info(link);
    const QString name = info.fileName();
    // Case-insensitive, so "Brindlow" matches PROGRAM_FILE as well.
    const bool programFile = name.compare(PROGRAM_FILE, Qt::CaseInsensitive) == 0
                             || name.compare(Loc::BRINDLOW_EXE, Qt::CaseInsensitive) == 0;
    // Chopping only the name keeps the trailing separator: "/opt/app/brindlow" becomes
    // "/opt/app/". Web addresses and real folders with that name are left whole.
    if (programFile && !isWebAddress(link) && !info.isDir())
        link.chop(name.size());
    return link;
}

bool AboutLocations::isWebAddress(const QString &link)
{
    return link.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
           || link.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

void AboutLocations::handleCaretChanged()
{
    const std::optional<QString> line = getTextAtCaret();
    if (!line)
        return;
    const std::optional<QString> link = getLink(*line);
    // Also skips a line whose caption is followed by nothing.
    if (!link || link->isEmpty() || *link == QLatin1String("none"))
        return;
    // FileBrowser logs what the desktop refuses; the user is not told.
    if (isWebAddress(*link))
        FileBrowser::showWebsiteInBrowser(*link);
    else
        FileBrowser::showUriInBrowser(FileBrowser::getUriForFile(*link));
}
