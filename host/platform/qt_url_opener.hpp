/*
 * Declares the UrlOpener that is backed by Qt's desktop services.
 */
#pragma once

#include "platform/url_opener.hpp"

namespace orvalis {

class QtUrlOpener final : public UrlOpener {
 public:
  bool open(const QUrl& url) override;
};

}  // namespace orvalis
