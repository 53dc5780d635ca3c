/*
 * Turns a termination signal into a normal quit of the event loop. The handler writes to one end
 * of a socket pair, and a notifier on the other end calls QCoreApplication::quit() outside signal
 * context. The sockets are shared by the whole file, so only one TerminationSignals may exist at a
 * time.
 */
#include "platform/termination_signals.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <stdexcept>

namespace orvalis {

namespace {

// The handler may only do async-signal-safe work: it writes one byte to a socket the event loop watches.
int signalSockets[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
    throw std::runtime_error("cannot create the signal socket pair");
  auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [notifier] {
    notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, because a signal may arrive at once and needs the open socket.
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  // Default handling comes back before the sockets close, so later signals do not reach onSignal.
  for (const int signal : kSignals) std::signal(signal, SIG_DFL);
  ::close(signalSockets[0]);
  ::close(signalSockets[1]);
  signalSockets[0] = signalSockets[1] = -1;
}

}  // namespace orvalis
