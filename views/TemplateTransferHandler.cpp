#include "TemplateTransferHandler.h"

#include "Template.h"

const QString TemplateTransferHandler::URL = QStringLiteral(".url");
const QString TemplateTransferHandler::WEBSITE = QStringLiteral(".website");

TemplateTransferHandler::TemplateTransferHandler(Template *view) : m_template(view) {}

bool TemplateTransferHandler::canImport(TransferSupport &)
{
    return false;
}

std::optional<QFileInfo> TemplateTransferHandler::getFileData(const TransferSupport &) const
{
    return std::nullopt;
}

QString TemplateTransferHandler::getFileInsert(const QFileInfo &file) const
{
    return file.absoluteFilePath();
}

std::optional<QString> TemplateTransferHandler::getStringData(const TransferSupport &) const
{
    return std::nullopt;
}

bool TemplateTransferHandler::handleDrag(TransferSupport &)
{
    return false;
}

bool TemplateTransferHandler::handlePaste(TransferSupport &)
{
    return false;
}

bool TemplateTransferHandler::importData(TransferSupport &)
{
    return false;
}

bool TemplateTransferHandler::isWebsiteLink(const QFileInfo &)
{
    return false;
}

void TemplateTransferHandler::setDropSupportToCopy(TransferSupport &) const {}

void TemplateTransferHandler::showMissingTemplateDialog(QWidget *) const {}

bool TemplateTransferHandler::insertLater(const QString &)
{
    return false;
}
