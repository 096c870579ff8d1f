// Node selection, opening and the desktop: a selected node goes to the
// content pane and the clipboard, and what it names goes to the desktop as
// the open modes say.

#include "Brindlow.h"

#include "Comment.h"
#include "DesktopOpener.h"
#include "FileBrowser.h"
#include "LabelHandler.h"
#include "Node_Markable.h"
#include "PrintableText.h"
#include "Template.h"
#include "TemplatesList.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRadioButton>

void Brindlow::createTreeNodeSelectionListener()
{
    connect(m_template, &Tree_Displayable::nodeSelected, this,
            [this](Node_Markable *node) {
                if (node)
                    handleSelectionChanged(node);
            });
}

void Brindlow::createMouseClickListener()
{
    // The tree reports the second press of a double click after it selected
    // the row; single presses reach us through the selection.
    connect(m_template, &Tree_Markable::nodeDoubleClicked, this,
            [this](Node_Markable *node) {
                if (node)
                    handleDoubleClick(node);
            });
}

void Brindlow::handleSelectionChanged(Node_Markable *node)
{
    m_template->scrollLeft();
    m_comment->setNode(node);
    m_comment->sendTextToClipboard();
    if (m_radiobutton_WantsSingleClick->isChecked())
        requestShowOnDesktop(node);
}

void Brindlow::handleDoubleClick(Node_Markable *node)
{
    if (!m_radiobutton_WantsDoubleClick->isChecked())
        return;
    requestShowOnDesktop(node);
    iconifyIfRequested();
}

void Brindlow::iconifyIfRequested()
{
    if (m_checkbox_WantsDisappear->isChecked())
        showMinimized();
}

void Brindlow::enterPressed()
{
    Node_Markable *node = m_template->getSelectedNode();
    if (node && m_checkbox_WantsBrowserOnEnter->isChecked())
        requestShowOnDesktop(node);
}

bool Brindlow::isOpenableAddress(const QUrl &address)
{
    return address.isValid() && !address.isRelative() && !address.scheme().isEmpty();
}

bool Brindlow::handToDesktop(const QUrl &address)
{
    // No window named: the message goes over the window the user is in.
    return DesktopOpener::openOrTell(nullptr, address);
}

bool Brindlow::requestShowOnDesktop(Node_Markable *node)
{
    if (!node)
        return false;
    // Only an absolute path names a file: a plain word must not open
    // whatever happens to carry that name in the working folder.
    const std::optional<QString> file = node->getFile();
    if (file && QDir::isAbsolutePath(*file) && showFileOrFolder(*file))
        return true;
    const std::optional<QUrl> address = node->getURI();
    // Text that is no absolute address (a word, a relative path, a path that
    // does not exist) is not handed to the desktop at all.
    if (!address || !isOpenableAddress(*address))
        return false;
    if (!handToDesktop(*address))
        return false;
    if (m_template)
        m_template->expandNode(node);
    return true;
}

bool Brindlow::showFileOrFolder(const QString &file)
{
    return handToDesktop(FileBrowser::getUriForFile(file));
}

bool Brindlow::showOnlineFile(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        FileBrowser::handleError(url.errorString());
    } else if (isOpenableAddress(url)) {
        // A refusal is told there, with its reason.
        return handToDesktop(url);
    }
    showStandardMessage(LabelHandler::get(QStringLiteral("ew")) + QLatin1Char(' ')
                        + PrintableText::of(address));
    return false;
}

void Brindlow::showHelpOnWebsite()
{
    showOnlineFile(LabelHandler::get(QStringLiteral("ae")));
}

void Brindlow::showTipsPage()
{
    const QUrl url(LabelHandler::get(QStringLiteral("ai")), QUrl::StrictMode);
    if (!url.isValid()) {
        FileBrowser::handleError(url.errorString());
        return;
    }
    if (isOpenableAddress(url))
        handToDesktop(url);
}

void Brindlow::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void Brindlow::requestChangeTemplate()
{
    const std::optional<QString> name = m_templatesList->getSelectedName();
    if (!name)
        return;
    // The editor's session ends before the load, or the user stays.
    const LeaveScope leaving(m_leaveAgreed);
    if (!requestEditorSaveOrNotIfVisible() || !mayLeaveTemplate()) {
        // The list names the Template still shown. Queued: this runs inside
        // the list's own selection handling.
        QMetaObject::invokeMethod(m_templatesList, &TemplatesList::selectShownTemplate,
                                  Qt::QueuedConnection);
        return;
    }
    m_template->loadTemplateUsingWorker(*name);
    setWindowTitle(getTemplateTitle());
}
