#pragma once

#include <QString>
#include <QValidator>

// The limit of a single-line field: it never holds more than max characters.
// A text that does not fit is cut to the characters that still fit; a line
// feed becomes a space, as in every single-line field. Installed by
// TextField_Limited as the field's validator, next to the field's own
// maximum length, so typing, paste, drop, input-method commits and text set
// by the program all keep to it.
class Document_Limited final : public QValidator
{
    Q_OBJECT

public:
    explicit Document_Limited(int max, QObject *parent = nullptr);

    int max() const { return m_max; }

    // The text as inserted at the offset of the current text: cut to the
    // room that is left, line feeds as spaces; empty when there is no room.
    QString insertString(const QString &current, int offset, const QString &text) const;
    // Whether a text of that length still has room for one more character.
    bool isAcceptable(int currentLength) const { return currentLength < m_max; }
    // The text cut to the room left after currentLength characters.
    QString truncate(const QString &text, int currentLength) const;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_max;
};
