/*
 * Runs update checks and installs on a thread pool and brings their outcomes back to the object's
 * own thread as queued calls. A check can lead to a message, an error line or an offer; an
 * accepted offer starts a second task that tests the folder, downloads, verifies, installs and
 * asks for a restart. Tasks read the settings and environment without a lock, which works because
 * nothing reassigns them after construction.
 */
#include "update/update_service.hpp"

#include <QMetaObject>

#include "app/identity.hpp"
#include "update/app_installer.hpp"
#include "update/update_error.hpp"

namespace orvalis {

namespace {

const QString kCheckTitle = QStringLiteral("Check for updates");
const QString kOfferTitle = QStringLiteral("Update available");

QString textOf(const std::exception& error) {
  // An UpdateError gives its own QString, because its `what()` is UTF-8 and a local 8-bit decoding
  // could garble it.
  if (const auto* update = dynamic_cast<const UpdateError*>(&error)) return update->text();
  return update_errors::io(QString::fromLocal8Bit(error.what()));
}

}  // namespace

UpdateService::UpdateService(UpdaterSettings settings, Environment environment, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), environment_(std::move(environment)) {
  // Checks wait on the network; a few at once keep a slow download from holding up a manual check.
  tasks_.setMaxThreadCount(4);
}

UpdateService::~UpdateService() {
  // Set before waiting, or the destructor could sit through a whole download. The wait is needed
  // because tasks use `this`.
  cancelled_ = true;
  tasks_.waitForDone();
}

void UpdateService::check(CheckKind kind, std::function<void()> presented) {
  const bool manual = kind == CheckKind::Manual;
  tasks_.start([this, manual, presented = std::move(presented)]() mutable {
    // Nothing else cleans up after an install that a crash cut short.
    if (!manual) removeStaleStagingFolders(environment_.layout);
    std::optional<Update> update;
    // At most one of the two is set; neither means there is nothing newer. The exception becomes
    // text here because it must not leave the pool thread.
    std::optional<QString> failure;
    try {
      const auto http = environment_.makeHttpClient(cancelled_);
      update = checkForUpdate(settings_, environment_.layout, *http);
    } catch (const std::exception& error) {
      failure = textOf(error);
    }
    QMetaObject::invokeMethod(
        this,
        [this, manual, update = std::move(update), failure = std::move(failure),
         presented = std::move(presented)] {
          present(manual, update, failure);
          if (presented) presented();
        },
        Qt::QueuedConnection);
  });
}

void UpdateService::present(bool manual, const std::optional<Update>& update,
                            const std::optional<QString>& failure) {
  if (failure) {
    if (manual)
      environment_.dialogs.message(MessageDialogs::Kind::Info, kCheckTitle,
                                   QStringLiteral("Could not check for updates.\n") + *failure, {});
    else
      environment_.writeErrorLine(QStringLiteral("update check failed: ") + *failure);
  } else if (update) {
    // Both kinds of check make the offer.
    offer(*update);
  } else if (manual) {
    environment_.dialogs.message(
        MessageDialogs::Kind::Info, kCheckTitle,
        QStringLiteral("You have the latest version (%1).").arg(settings_.currentVersion), {});
  }
}

void UpdateService::offer(const Update& update) {
  // The callback holds its own copy of the update, since the answer may come after the caller's
  // object is gone.
  environment_.dialogs.ask(kOfferTitle,
                           QStringLiteral("%1 %2 is available.\nYou have %3.")
                               .arg(QString::fromLatin1(identity::kProductName),
                                    update_errors::quotable(update.version), update.currentVersion),
                           QStringLiteral("Update & restart"), QStringLiteral("Later"),
                           [this, update](bool accepted) {
                             if (accepted) downloadAndInstall(update);
                           });
}

void UpdateService::downloadAndInstall(const Update& update) {
  tasks_.start([this, update] {
    // Said before the download, which would be in vain; the user who just accepted can act on it.
    try {
      checkInstallable(environment_.layout);
    } catch (const UpdateError& error) {
      QMetaObject::invokeMethod(
          this,
          [this, text = error.text()] {
            environment_.writeErrorLine(QStringLiteral("update install failed: ") + text);
            environment_.dialogs.message(MessageDialogs::Kind::Warning, kOfferTitle, text, {});
          },
          Qt::QueuedConnection);
      return;
    }
    try {
      const auto http = environment_.makeHttpClient(cancelled_);
      // Downloading happens outside the lock, so two accepted offers may both download; the lock
      // covers the install alone.
      const QByteArray archive = downloadVerifiedUpdate(update, settings_.publicKey, *http);
      // Two accepted offers may race; the folder is replaced once.
      const std::lock_guard lock(installing_);
      // The second offer stops here and asks for no second restart.
      if (installed_) return;
      installUpdate(archive, environment_.layout);
      // Set only after success: if the install throws, the lock is released and a later offer can
      // try again.
      installed_ = true;
      QMetaObject::invokeMethod(
          this, [this] { environment_.requestRestart(); }, Qt::QueuedConnection);
    } catch (const std::exception& error) {
      // A failure in this block is written as a line without a dialog, unlike one from the folder
      // test above.
      const QString line = QStringLiteral("update install failed: ") + textOf(error);
      QMetaObject::invokeMethod(
          this, [this, line] { environment_.writeErrorLine(line); }, Qt::QueuedConnection);
    }
  });
}

}  // namespace orvalis
