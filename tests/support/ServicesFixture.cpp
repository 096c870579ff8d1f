/*
 * Clears the shared services, settings, texts and log file both before a test and after it.
 * ModelServices is installed only for Hooks::Installed.
 */
#include "ServicesFixture.h"

#include "LabelHandler.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "WebPageScraper.h"

#include <optional>

ServicesFixture::ServicesFixture(Hooks hooks)
{
    forgetState();
    if (hooks == Hooks::Installed)
        ModelServices::install();
}

ServicesFixture::~ServicesFixture()
{
    forgetState();
}

void ServicesFixture::forgetState()
{
    ModelServices::uninstall();
    WebPageScraper::setTitleFetcher({});
    Prefs::setMap(std::nullopt);
    LabelHandler::reset();
    MyLogger::setLogFile(std::nullopt);
}
