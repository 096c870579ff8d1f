#include "BlockTransformer.h"

#include "Prefs.h"
#include "WebPageScraper.h"

QString BlockTransformer::transformEditorText(const QString &text)
{
    if (hasNewlines(text))
        return transformBlock(text);
    if (isHttp(text) && Prefs::getBoolean(QStringLiteral("addpagetitle"))) {
        if (const std::optional<QString> title = getWebsiteTitle(text))
            return *title + QStringLiteral(": ") + text;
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
    return QStringLiteral("Label [") + block + QStringLiteral("]");
}

QString BlockTransformer::addWebPageTitle(const QString &address)
{
    if (const std::optional<QString> title = getWebsiteTitle(address))
        return *title + QStringLiteral(": ") + address;
    return address;
}

std::optional<QString> BlockTransformer::getWebsiteTitle(const QString &address)
{
    WebPageScraper scraper;
    return scraper.getPageTitleUsingWorker(address);
}
