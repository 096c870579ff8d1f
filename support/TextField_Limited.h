#pragma once

#include "TextField_Hilighted.h"

class Document_Limited;

// A field that never holds more than max characters: typing into a full
// field does nothing, a paste is cut to what still fits, and a pasted line
// break becomes a space.
class TextField_Limited : public TextField_Hilighted
{
    Q_OBJECT

public:
    explicit TextField_Limited(int max, QWidget *parent = nullptr);

    Document_Limited *document() const { return m_document; }
    int limit() const;

private:
    Document_Limited *m_document;
};
