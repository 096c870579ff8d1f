// The editor window as the main window uses it: made once at start, opened
// by Edit Template, finished by the focus rule, asked to save or discard
// before a switch of Template or Templates Folder and a Refresh, and closed
// (asking about typed text) when a Template goes away.

#include "Brindlow.h"

#include "Template.h"
#include "TemplateEditor.h"

void Brindlow::createTemplateEditor()
{
    // A child of the main window only for ownership: the editor makes itself
    // a top-level window.
    m_templateEditor = new TemplateEditor(m_template, this);
    m_templateEditor->setObjectName(QStringLiteral("templateEditor"));
    // An in-place edit is saved as Edit Node's, and followed up the same way.
    connect(m_template, &Template::nodeEditedInPlace, this, [this] { clearCommentAfterEdit(); });
}

bool Brindlow::isTemplateEditorVisible() const
{
    return m_templateEditor && m_templateEditor->isVisible();
}

void Brindlow::openTemplateEditor()
{
    m_templateEditor->requestEditTemplate();
}

bool Brindlow::closeTemplateEditor()
{
    return m_templateEditor->requestClose();
}

void Brindlow::finishTemplateEditorIfVisible()
{
    if (isTemplateEditorVisible())
        m_templateEditor->requestDone();
}

bool Brindlow::requestEditorSaveOrNotIfVisible()
{
    return !m_templateEditor || m_templateEditor->requestSaveOrNotIfVisible();
}
