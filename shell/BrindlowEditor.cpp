// The editor window as the main window uses it. The commands that reach
// these operations exist; the editor itself comes with the editor work.

#include "Brindlow.h"

void Brindlow::createTemplateEditor()
{
    // The editor window for the Template view will be made here into
    // m_templateEditor.
}

bool Brindlow::isTemplateEditorVisible() const
{
    // The editor window's visibility will be given here.
    return false;
}

void Brindlow::updateEditorIfVisible()
{
    // The editor's updateEditorIfVisible with the Template view's root will go here.
}

void Brindlow::openTemplateEditor()
{
    // The editor's requestEditTemplate will go here.
}

void Brindlow::closeTemplateEditor()
{
    // The editor's requestClose (hide, store bounds, no save) will go here.
}

void Brindlow::finishTemplateEditorIfVisible()
{
    // A visible editor's requestDone will go here.
}

void Brindlow::requestEditorSaveOrNotIfVisible()
{
    // The editor's requestSaveOrNotIfVisible will go here.
}
