/*
 * Checks the allow-list, then the user's action, then the opener, and logs the address at the
 * first failure. The order matters: a refused address leaves the action unspent, while one that no
 * application takes has already used it.
 */
#include "app/external_links.hpp"

#include <iostream>

#include "app/url_policy.hpp"

namespace orvalis {

namespace {

// Percent-encoded and cut short, so a hostile address cannot flood or garble the log.
std::string loggable(const QUrl& url) {
  constexpr qsizetype kMaxLength = 200;
  const QByteArray encoded = url.toEncoded();
  // An encoded address of 250 bytes becomes its first 200 and "..."; one of exactly 200 stays
  // whole.
  return encoded.left(kMaxLength).toStdString() + (encoded.size() > kMaxLength ? "..." : "");
}

}  // namespace

bool openExternally(UrlOpener& opener, UserActivation& activation, const QUrl& url) {
  if (!isExternallyOpenable(url)) {
    std::cerr << "refused to open address: " << loggable(url) << '\n';
    return false;
  }
  if (!activation.consume()) {
    std::cerr << "refused to open address without a user action: " << loggable(url) << '\n';
    return false;
  }
  if (!opener.open(externalFormOf(url))) {
    std::cerr << "no application to open address: " << loggable(url) << '\n';
    return false;
  }
  return true;
}

}  // namespace orvalis
