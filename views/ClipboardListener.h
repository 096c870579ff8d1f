#pragma once

#include <QPointer>
#include <QString>

class QObject;

// Puts texts on the system clipboard as plain text, every carriage return
// removed (when the clipboard is read: see ClipboardText). GUI thread only. The owner is kept for the record; Qt's clipboard
// has no owner callbacks.
class ClipboardListener
{
public:
    explicit ClipboardListener(QObject *owner);
    virtual ~ClipboardListener() = default;
    ClipboardListener(const ClipboardListener &) = delete;
    ClipboardListener &operator=(const ClipboardListener &) = delete;

    static void sendTextToClipboard(QObject *owner, const QString &text);
    // The part start .. start + size of source, made only when the
    // clipboard is read (see ClipboardText).
    static void sendTextToClipboard(QObject *owner, const QString &source, qsizetype start, qsizetype size);
    void sendTextToClipboard(const QString &text);
    // Puts the empty text on the clipboard.
    void clearClipboard();
    static QString filterCRLF(const QString &text);

    QObject *owner() const { return m_owner; }

private:
    QPointer<QObject> m_owner;
};
