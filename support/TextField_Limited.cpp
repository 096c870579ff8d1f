#include "TextField_Limited.h"

#include "Document_Limited.h"

TextField_Limited::TextField_Limited(int max, QWidget *parent)
    : TextField_Hilighted(parent), m_document(new Document_Limited(max, this))
{
    // The maximum length cuts every insertion to the room that is left; the
    // validator turns line breaks into spaces.
    setMaxLength(qMax(0, max));
    setValidator(m_document);
}

int TextField_Limited::limit() const
{
    return m_document->max();
}
