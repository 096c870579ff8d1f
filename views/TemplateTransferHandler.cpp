#include "TemplateTransferHandler.h"

#include "LabelHandler.h"
#include "NodeTextRule.h"
#include "Prefs.h"
#include "Prompter.h"
#include "Template.h"
#include "Trim.h"

#include <QDir>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

const QString TemplateTransferHandler::URL = QStringLiteral(".url");
const QString TemplateTransferHandler::WEBSITE = QStringLiteral(".website");

TemplateTransferHandler::TemplateTransferHandler(Template *view) : m_template(view) {}

bool TemplateTransferHandler::canImport(TransferSupport &support)
{
    if (!m_template || !m_template->getCurrentTemplate())
        return false;
    if (support.drop) {
        setDropSupportToCopy(support);
        return support.dropAction == Qt::CopyAction;
    }
    return true;
}

std::optional<QFileInfo> TemplateTransferHandler::getFileData(const TransferSupport &support) const
{
    if (!support.data || !support.data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = support.data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return QFileInfo(QDir::cleanPath(url.toLocalFile()));
    }
    return std::nullopt;
}

QString TemplateTransferHandler::getFileInsert(const QFileInfo &file) const
{
    const QString path = file.absoluteFilePath();
    if (!Prefs::getBoolean(QStringLiteral("wantsfname")))
        return path;
    // For a folder too: the last element of its path.
    return labelledForm(file.fileName(), path);
}

std::optional<QString> TemplateTransferHandler::getStringData(const TransferSupport &support) const
{
    if (!support.data)
        return std::nullopt;
    // Qt offers a list of files as text too; that is no text of the source.
    const QStringList formats = support.data->formats();
    const bool plainText = std::any_of(formats.cbegin(), formats.cend(), [](const QString &format) {
        return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
    });
    if (plainText) {
        const QString text = support.data->text();
        if (!text.isNull())
            return NodeTextRule::withoutControls(text);
    }
    // A web link dragged alone arrives as an address, not as a file.
    QStringList addresses;
    for (const QUrl &url : support.data->urls()) {
        if (!url.isLocalFile() && url.isValid())
            addresses << url.toString();
    }
    if (addresses.isEmpty())
        return std::nullopt;
    return NodeTextRule::withoutControls(addresses.join(QLatin1Char('\n')));
}

bool TemplateTransferHandler::handleDrag(TransferSupport &support)
{
    std::optional<QString> text;
    if (const std::optional<QFileInfo> file = getFileData(support)) {
        // A browser's link file: the address it also offers as text.
        text = isWebsiteLink(*file) ? getStringData(support) : getFileInsert(*file);
    } else {
        text = getStringData(support);
    }
    if (!text)
        return false;
    return insertLater(*text);
}

bool TemplateTransferHandler::handlePaste(TransferSupport &support)
{
    if (const std::optional<QFileInfo> file = getFileData(support))
        return insertLater(getFileInsert(*file));
    if (const std::optional<QString> text = getStringData(support))
        return insertLater(*text);
    return false;
}

bool TemplateTransferHandler::importData(TransferSupport &support)
{
    if (!m_template)
        return false;
    if (!m_template->getCurrentTemplate()) {
        // Told once per paste or drop, never while a drag moves. Queued:
        // a modal box must not run inside the drop.
        QMetaObject::invokeMethod(
            m_template.data(), [view = m_template] {
                if (view)
                    view->transferHandler()->showMissingTemplateDialog(view);
            },
            Qt::QueuedConnection);
        return false;
    }
    if (!canImport(support))
        return false;
    return support.drop ? handleDrag(support) : handlePaste(support);
}

bool TemplateTransferHandler::isWebsiteLink(const QFileInfo &file)
{
    const QString name = file.fileName();
    return name.endsWith(URL, Qt::CaseInsensitive) || name.endsWith(WEBSITE, Qt::CaseInsensitive);
}

void TemplateTransferHandler::setDropSupportToCopy(TransferSupport &support) const
{
    // The source's data is never moved or linked.
    support.dropAction = (support.sourceActions & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

void TemplateTransferHandler::showMissingTemplateDialog(QWidget *parent) const
{
    Prompter::instance()->showInformation(parent, LabelHandler::get(QStringLiteral("av")));
}

bool TemplateTransferHandler::insertLater(const QString &text)
{
    if (Trim::trim(text).isEmpty())
        return false;
    // The data is copied out now; the nodes are made after the drop or the
    // paste has returned, so a title fetch or a message never runs inside it.
    QMetaObject::invokeMethod(
        m_template.data(), [view = m_template, text] {
            if (view)
                view->insertTransferredChildNode(text);
        },
        Qt::QueuedConnection);
    return true;
}

QString TemplateTransferHandler::wholeTextForm(const QString &text)
{
    const QString trimmed = Trim::trim(text);
    if (NodeTextRule::readsBack(trimmed))
        return trimmed;
    // The whole text as the comment of "Label", the form of a pasted block:
    // the row shows a label, and nothing of the text is lost (a stored form
    // of the text alone could drop what follows a closing "]" or leave the
    // row without a label).
    const QString label = Trim::trim(LabelHandler::get(QStringLiteral("fe")));
    if (const std::optional<QString> labelled = NodeTextRule::labelled(label, trimmed))
        return *labelled;
    return NodeTextRule::storable(trimmed).value_or(trimmed);
}

QString TemplateTransferHandler::labelledForm(const QString &label, const QString &content)
{
    const QString trimmed = Trim::trim(content);
    if (const std::optional<QString> labelled = NodeTextRule::labelled(label, trimmed))
        return *labelled;
    return wholeTextForm(trimmed);
}
