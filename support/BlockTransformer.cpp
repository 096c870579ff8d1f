#include "BlockTransformer.h"

#include "NodeTextRule.h"
#include "Prefs.h"
#include "Trim.h"
#include "WebPageScraper.h"

QString BlockTransformer::transformEditorText(const QString &text)
{
    if (hasNewlines(text))
        return transformBlock(text);
    if (isHttp(text) && Prefs::getBoolean(QStringLiteral("addpagetitle"))) {
        if (const std::optional<QString> title = getWebsiteTitle(text))
            return titled(*title, text);
    }
    return text;
}

bool BlockTransformer::hasNewlines(const QString &text)
{
    return text.contains(QLatin1Char('\n'));
}

bool BlockTransformer::isHttp(const QString &text)
{
    // "https" begins with "http" too.
    return text.startsWith(QLatin1String("http"));
}

QString BlockTransformer::transformBlock(const QString &block)
{
    if (!Prefs::getBoolean(QStringLiteral("addbrackets")))
        return block;
    const QString wrapped = QStringLiteral("Label [") + block + QStringLiteral("]");
    // An inner line ending in "]" would close the node early: such a block
    // goes in as it is rather than as a node that reads back split.
    return NodeTextRule::readsBack(wrapped) ? wrapped : block;
}

QString BlockTransformer::addWebPageTitle(const QString &address)
{
    if (const std::optional<QString> title = getWebsiteTitle(address))
        return titled(*title, address);
    return address;
}

QString BlockTransformer::titled(const QString &title, const QString &address)
{
    // "title: address" unless the address would break that form (a "[" in
    // it); then the bracket form; the address alone when neither reads back.
    const std::optional<QString> text = Trim::isBlank(title)
                                            ? NodeTextRule::storable(QStringLiteral(": ") + address)
                                            : NodeTextRule::labelled(title, Trim::trim(address));
    return text.value_or(address);
}

std::optional<QString> BlockTransformer::getWebsiteTitle(const QString &address)
{
    WebPageScraper scraper;
    return scraper.getPageTitleUsingWorker(address);
}
