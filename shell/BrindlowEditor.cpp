// The editor window as the main window uses it: made once at start, opened
// by Edit Template, refreshed by node commands, finished by the focus rule,
// asked to save or discard by a switch of Template or Templates Folder, and
// closed without saving when its Template goes away.

#include "Brindlow.h"

#include "Template.h"
#include "TemplateEditor.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool sameFile(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a && b
           && QDir::cleanPath(QFileInfo(*a).absoluteFilePath())
                  == QDir::cleanPath(QFileInfo(*b).absoluteFilePath());
}

} // namespace

void Brindlow::createTemplateEditor()
{
    // A child of the main window only for ownership: the editor makes itself
    // a top-level window.
    m_templateEditor = new TemplateEditor(m_template, this);
    m_templateEditor->setObjectName(QStringLiteral("templateEditor"));
    // An in-place edit is saved as Edit Node's, and followed up the same way.
    connect(m_template, &Template::nodeEditedInPlace, this, [this] { clearCommentAndUpdateEditor(); });
}

bool Brindlow::isTemplateEditorVisible() const
{
    return m_templateEditor && m_templateEditor->isVisible();
}

void Brindlow::updateEditorIfVisible()
{
    if (!isTemplateEditorVisible())
        return;
    m_templateEditor->updateEditorIfVisible(m_template->getRoot());
    // The rewritten text keeps the changed node in sight; the line numbers
    // only fit when the editor shows the tree's own file.
    if (m_templateEditor->isSessionOpen()
        && sameFile(m_templateEditor->getCurrentFile(), m_template->getCurrentTemplate()))
        m_templateEditor->jumpToLineForSelectedNode();
}

void Brindlow::openTemplateEditor()
{
    m_templateEditor->requestEditTemplate();
}

void Brindlow::closeTemplateEditor()
{
    m_templateEditor->requestClose();
}

void Brindlow::finishTemplateEditorIfVisible()
{
    if (isTemplateEditorVisible())
        m_templateEditor->requestDone();
}

void Brindlow::requestEditorSaveOrNotIfVisible()
{
    m_templateEditor->requestSaveOrNotIfVisible();
}
