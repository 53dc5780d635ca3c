#pragma once

#include <QUrl>

namespace orvalis {

// Hands an address to the operating system (default browser, mail or telephone handler).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the system had no handler for it.
  virtual bool open(const QUrl& url) = 0;
};

}  // namespace orvalis
