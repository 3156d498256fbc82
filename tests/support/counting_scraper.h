#pragma once

#include "platform/pyraclient/scraping_object_manager.h"

namespace TestSupport {

// A scraper counting the pictures asked of it.
class CountingScraper : public PyraClient::ScrapingObject {
public:
    using ScrapingObject::ScrapingObject;

    PyraClient::ImageFuture getScrape() const override {
        ++m_Scrapes;
        return ScrapingObject::getScrape();
    }
    int scrapeCount() const { return m_Scrapes; }

private:
    mutable int m_Scrapes = 0;
};

}  // namespace TestSupport
