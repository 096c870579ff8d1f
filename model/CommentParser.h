#pragma once

#include <QString>
#include <QStringList>

// Finds the angle-bracket chunks of a comment: "<" starts a chunk (dropping an
// open one), ">" closes it, an unclosed chunk is dropped.
class CommentParser
{
public:
    explicit CommentParser(const QString &text);

    QStringList getBracketedChunks();
    // The chunks that are exactly substitution tokens, in order.
    QStringList getOnlyCommands();

private:
    void handleChar(QChar c);
    void handleOpen(QChar c);
    void handleNormal(QChar c);
    void handleClose(QChar c);

    QString m_sb;
    QStringList m_list;
    QString m_text;
    bool m_inCommand = false;
    bool m_parsed = false;
};
