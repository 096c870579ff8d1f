#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Scans one node text (at construction) and answers the grammar's questions:
// a label alone, "label: comment", or "label [comment]" where the first "["
// opens and the last "]" after it closes. Positions are UTF-16 code units.
class NodeTextParser
{
public:
    static constexpr int IN_LABEL = 0;
    static constexpr int IN_COMMENT = 1;

    explicit NodeTextParser(const QString &text);

    QString getLabel() const;
    std::optional<QString> getComment() const;
    // Trim of the text after the first ": ", or nothing without ": ".
    std::optional<QString> getCommentWithColon() const;
    QString getLabelOrComment() const;
    std::optional<QString> getOnlyLabel() const;
    QString getLabelExcludingParens() const;
    static QString removeParens(const QString &text);
    bool usesColon() const;
    bool hasStartComment() const;
    bool hasEndComment() const;
    bool isPartialComment() const;
    // Angle-bracket chunks of the comment; nothing when there is no comment.
    std::optional<QStringList> getBracketedChunks() const;
    // The chunks that are substitution tokens exactly.
    QStringList getCommands() const;

    // Where the comment lies in the text, as [start, end): after the ": " of
    // the colon form, without the blanks getComment trims; between the
    // brackets of the bracket form; nothing when there is no comment.
    std::optional<std::pair<qsizetype, qsizetype>> commentSpan() const;

    // Where the first ": " starts, -1 without one.
    int colonIndex() const;
    int labelEndIndex() const { return m_labelEndIndex; }
    int commentStartIndex() const { return m_commentStartIndex; }
    int commentEndIndex() const { return m_commentEndIndex; }
    bool closedComment() const { return m_closedComment; }

private:
    void parse();
    void setBracketIndexes(QChar c);
    void handleOpenComment();
    void handleCloseComment();
    void handleMissingClosure();

    QString m_text;
    int m_index = 0;
    int m_status = IN_LABEL;
    int m_labelEndIndex = -1;
    int m_commentStartIndex = -1;
    int m_commentEndIndex = -1;
    bool m_closedComment = false;
};
