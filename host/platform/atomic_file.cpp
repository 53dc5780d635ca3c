#include "platform/atomic_file.hpp"

#include <QSaveFile>

namespace orvalis {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Writing in place when the folder refuses a temporary file would leave a partial file on failure.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // A full disk first cuts a write short without a reason; writing the rest brings out the reason. On any
  // failure the destructor discards the temporary file.
  for (qsizetype done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return file.errorString();
    done += written;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace orvalis
