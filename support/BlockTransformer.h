#pragma once

#include <QString>

#include <optional>

// Turns a text pasted into the Template editor into Template text: a block of
// several lines becomes one "Label [ ... ]" node ("addbrackets"), a single web
// address gets its page title in front ("addpagetitle"); everything else is
// pasted unchanged. Reads both settings at every call. What it makes always
// reads back as one node; a block or address that cannot is left as it is.
class BlockTransformer
{
public:
    BlockTransformer() = delete;

    static QString transformEditorText(const QString &text);
    // True when the text holds a line feed.
    static bool hasNewlines(const QString &text);
    // True when the text begins with "http" (case-sensitive, untrimmed).
    static bool isHttp(const QString &text);
    static QString transformBlock(const QString &block);
    static QString addWebPageTitle(const QString &address);
    static std::optional<QString> getWebsiteTitle(const QString &address);
    // The node text for an address with its page title, in a form that reads
    // back as that one node; the address unchanged when there is none.
    static QString titled(const QString &title, const QString &address);
};
