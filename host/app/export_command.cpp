#include "app/export_command.hpp"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <iostream>
#include <variant>

#include "platform/atomic_file.hpp"

namespace orvalis {

namespace {

using namespace Qt::StringLiterals;

const QString kTitle = QStringLiteral("Export");
const QString kLastFolderKey = QStringLiteral("export/lastFolder");
const QString kFallbackBaseName = QStringLiteral("orvalis_export");
// Long enough for any name the viewer makes, short of every file system's limit on one name.
constexpr qsizetype kMaxBaseNameLength = 150;

struct ExportFormat {
  QLatin1StringView name;
  // The first is added to a name that has none of them.
  std::array<QLatin1StringView, 2> extensions;
  QLatin1StringView filter;
  bool base64 = false;  // the page sends base64 of the file's bytes
};

constexpr std::array kFormats = {
    ExportFormat{"csv"_L1, {"csv"_L1}, "CSV (*.csv)"_L1},
    ExportFormat{"fdsn"_L1, {"txt"_L1}, "FDSN text (*.txt)"_L1},
    ExportFormat{"geojson"_L1, {"geojson"_L1, "json"_L1}, "GeoJSON (*.geojson *.json)"_L1},
    ExportFormat{"quakeml"_L1, {"qml"_L1, "xml"_L1}, "QuakeML (*.qml *.xml)"_L1},
    ExportFormat{"kml"_L1, {"kml"_L1}, "KML (*.kml)"_L1},
    ExportFormat{"png"_L1, {"png"_L1}, "PNG image (*.png)"_L1, true},
};

const ExportFormat* findFormat(const QString& name) {
  for (const ExportFormat& format : kFormats)
    if (name == format.name) return &format;
  return nullptr;
}

bool hasExtensionOf(const QString& fileName, const ExportFormat& format) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (const QLatin1StringView extension : format.extensions)
    if (!extension.isEmpty() && suffix.compare(extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString withExtension(const QString& path, const ExportFormat& format) {
  return hasExtensionOf(path, format) ? path : path + u'.' + format.extensions.front();
}

// At most `length` UTF-16 units, never half a surrogate pair.
QString leftWhole(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

// The page's suggestion reduced to a plain name for the dialog to propose: no folders, no characters that
// some file system refuses, not hidden.
QString proposedFileName(const QString& suggested, const ExportFormat& format) {
  QString name = suggested.mid(std::max(suggested.lastIndexOf(u'/'), suggested.lastIndexOf(u'\\')) + 1);
  // Format characters too: a right-to-left override can make a name that ends in ".exe" read as another.
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        QStringView(u"<>:\"|?*").contains(c))
      c = u'_';
  name = name.trimmed();
  while (name.startsWith(u'.')) name.remove(0, 1);
  QString suffix;
  if (hasExtensionOf(name, format)) {
    suffix = QFileInfo(name).suffix();
    name.chop(suffix.size() + 1);
  } else {
    suffix = format.extensions.front();
  }
  name = leftWhole(name, kMaxBaseNameLength);
  return (name.isEmpty() ? kFallbackBaseName : name) + u'.' + suffix;
}

// Page text quoted in a message: short, and without line breaks.
QString quoted(const QString& text) {
  constexpr qsizetype kMaxShown = 40;
  QString shown = text.left(kMaxShown);
  for (QChar& c : shown)
    if (c.category() == QChar::Other_Control) c = u'?';
  return u'"' + shown + (text.size() > kMaxShown ? QStringLiteral("...\"") : QStringLiteral("\""));
}

struct ExportRequest {
  const ExportFormat& format;
  QString fileName;
  QByteArray bytes;
};

std::variant<ExportRequest, QString> parseRequest(const QJsonValue& args) {
  if (!args.isObject())
    return QStringLiteral("saveExport: arguments must be { format, suggestedName, content }");
  const QJsonValue formatName = args["format"_L1];
  const ExportFormat* format = findFormat(formatName.toString());
  if (!formatName.isString() || !format)
    return QStringLiteral("saveExport: unsupported format %1 (csv, fdsn, geojson, quakeml, kml or png)")
        .arg(formatName.isString() ? quoted(formatName.toString()) : QStringLiteral("(not a string)"));
  const QJsonValue suggested = args["suggestedName"_L1];
  if (!suggested.isString()) return QStringLiteral("saveExport: suggestedName must be a string");
  const QJsonValue content = args["content"_L1];
  if (!content.isString()) return QStringLiteral("saveExport: content must be a string");

  QByteArray bytes;
  if (format->base64) {
    auto decoded = QByteArray::fromBase64Encoding(content.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QStringLiteral("saveExport: %1 content must be base64").arg(format->name);
    bytes = std::move(*decoded);
  } else {
    bytes = content.toString().toUtf8();
  }
  return ExportRequest{*format, proposedFileName(suggested.toString(), *format), std::move(bytes)};
}

QJsonObject notSaved() { return QJsonObject{{QStringLiteral("saved"), false}}; }

}  // namespace

ExportSaver::ExportSaver(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
  writes_.setMaxThreadCount(1);
}

ExportSaver::~ExportSaver() { writes_.waitForDone(); }

void ExportSaver::save(const QJsonValue& args, CommandReply reply) {
  auto parsed = parseRequest(args);
  if (const auto* refusal = std::get_if<QString>(&parsed)) {
    reply.reject(*refusal);
    return;
  }
  // A refused request above does not use up the user's action; from here on it is spent.
  if (!environment_.activation.consume()) {
    std::cerr << "refused to save an export without a user action\n";
    reply.reject(QStringLiteral("saveExport: refused without a recent user action"));
    return;
  }
  auto request = std::get<ExportRequest>(std::move(parsed));
  const ExportFormat& format = request.format;
  const SaveDialog::Request dialogRequest{kTitle, QDir(startFolder()).filePath(request.fileName),
                                          format.filter, format.extensions.front()};
  QPointer<ExportSaver> self(this);
  environment_.saveDialog.choose(dialogRequest, [self, &format, bytes = std::move(request.bytes),
                                                 reply](const std::optional<QString>& chosen) mutable {
    if (!self) return;
    if (!chosen || chosen->isEmpty())
      reply.resolve(notSaved());
    else
      self->writeChosen(*chosen, withExtension(*chosen, format), bytes, reply);
  });
}

void ExportSaver::writeChosen(const QString& chosen, const QString& path, const QByteArray& bytes,
                              CommandReply reply) {
  const QString absolutePath = QFileInfo(path).absoluteFilePath();
  // The dialog asked before replacing the file it was given, not one that only the added extension names.
  if (path == chosen || !QFileInfo::exists(absolutePath)) {
    write(absolutePath, bytes, reply);
    return;
  }
  QPointer<ExportSaver> self(this);
  environment_.dialogs.ask(kTitle,
                           QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                               .arg(QDir::toNativeSeparators(absolutePath)),
                           QStringLiteral("Replace"), QStringLiteral("Cancel"),
                           [self, absolutePath, bytes, reply](bool replace) mutable {
                             if (!self) return;
                             if (replace)
                               self->write(absolutePath, bytes, reply);
                             else
                               reply.resolve(notSaved());
                           });
}

// Off the main thread: a large export synced to a slow disk would otherwise hold the window.
void ExportSaver::write(const QString& path, const QByteArray& bytes, CommandReply reply) {
  writes_.start([this, path, bytes, reply]() mutable {
    std::optional<QString> failure = writeFileAtomically(path, bytes);
    QMetaObject::invokeMethod(
        this, [this, path, failure = std::move(failure), reply]() mutable { finish(path, failure, reply); },
        Qt::QueuedConnection);
  });
}

void ExportSaver::finish(const QString& path, const std::optional<QString>& failure, CommandReply reply) {
  const QString shownPath = QDir::toNativeSeparators(path);
  if (failure) {
    const QString text = QStringLiteral("Could not save \"%1\": %2").arg(shownPath, *failure);
    std::cerr << "export failed: " << text.toStdString() << '\n';
    environment_.dialogs.message(MessageDialogs::Kind::Error, kTitle, text, {});
    reply.reject(text);
    return;
  }
  environment_.settings.setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  reply.resolve(QJsonObject{{QStringLiteral("saved"), true}, {QStringLiteral("path"), shownPath}});
}

QString ExportSaver::startFolder() const {
  const QString remembered = environment_.settings.value(kLastFolderKey).toString();
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  return environment_.defaultFolder;
}

QString defaultExportFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void addSaveExportCommand(CommandDispatcher& commands, ExportSaver& saver) {
  commands.add(QStringLiteral("saveExport"),
               [&saver](const QJsonValue& args, CommandReply reply) { saver.save(args, std::move(reply)); });
}

}  // namespace orvalis
