#pragma once

#include <QString>

#include <optional>

// Turns a text pasted into the Template editor into Template text: a block of
// several lines becomes one "Label [ ... ]" node ("addbrackets"), a single web
// address gets its page title in front ("addpagetitle"); everything else is
// pasted unchanged. Reads both settings at every call.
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
};
