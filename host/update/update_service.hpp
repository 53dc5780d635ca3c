#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/app_install_layout.hpp"
#include "platform/message_dialogs.hpp"
#include "update/http_client.hpp"
#include "update/update_check.hpp"
#include "update/updater_settings.hpp"

namespace orvalis {

// The update service: checks, the three dialogs, download, install and the restart request. Checks and
// installs run on its own background threads; dialogs are put up on the thread that owns the service (the
// main thread) and answer through callbacks, so nothing here ever waits for the user.
class UpdateService final : public QObject {
 public:
  // Makes the HTTP client a task uses, on that task's thread; it must give up once `cancelled` is true.
  using HttpClientFactory = std::function<std::unique_ptr<HttpClient>(const std::atomic_bool& cancelled)>;
  // Writes one line (no line feed) to standard error.
  using ErrorLine = std::function<void(const QString& line)>;

  struct Environment {
    AppInstallLayout layout;
    MessageDialogs& dialogs;
    HttpClientFactory makeHttpClient;
    ErrorLine writeErrorLine;
    // Called on the main thread after an update was installed: the process should exit and start again.
    std::function<void()> requestRestart;
  };

  UpdateService(UpdaterSettings settings, Environment environment, QObject* parent = nullptr);
  // Stops the running tasks at their next network wait and waits for them.
  ~UpdateService() override;

  // The start-up check is silent unless there is an update, and a failure is one standard-error line; the
  // user's (manual) check ends in a dialog whatever the outcome.
  enum class CheckKind { Startup, Manual };

  // Runs one check in the background. `presented` runs on the main thread once the outcome is shown (for a
  // manual check: once its dialog is up).
  void check(CheckKind kind, std::function<void()> presented = {});

 private:
  void present(bool manual, const std::optional<Update>& update, const std::optional<QString>& failure);
  void offer(const Update& update);
  void downloadAndInstall(const Update& update);

  UpdaterSettings settings_;
  Environment environment_;
  std::atomic_bool cancelled_ = false;
  std::mutex installing_;
  bool installed_ = false;
  QThreadPool tasks_;
};

}  // namespace orvalis
