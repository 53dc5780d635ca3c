#pragma once

#include <QObject>

namespace orvalis {

// SIGTERM, SIGINT and SIGHUP (session logout, Ctrl+C in a terminal) end the event loop normally, so
// the window closes and the web profile writes the page's storage to disk as on a regular quit.
// Installed for the lifetime of the object; keep it alive while the event loop runs.
class TerminationSignals final : public QObject {
 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
};

}  // namespace orvalis
