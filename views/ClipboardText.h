#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>

// A plain text on the clipboard that is made when it is read: a part of a
// shared string (a node's text of megabytes, say), its carriage returns
// removed then. Putting it on the clipboard copies nothing, so a click that
// fills the clipboard with megabytes costs no more than a small one; the
// copy is paid by whoever pastes, once (it is kept).
class ClipboardText : public QMimeData
{
    Q_OBJECT

public:
    ClipboardText(const QString &source, qsizetype start, qsizetype size);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString m_source;
    qsizetype m_start;
    qsizetype m_size;
    mutable QString m_made;
    mutable bool m_isMade = false;
};
