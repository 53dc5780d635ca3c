/*
 * Carries an export from the page's request to a file in two commands joined by a token. choose()
 * checks the request, spends the user's action and opens the dialog; confirmChosen() and
 * remember() then store the path in pending_ under a new token. write() takes that entry out,
 * decodes the content and gives it to writeFile(), whose worker posts the result back to finish().
 * The worker only writes the file; dialogs and settings are left to finish().
 */
#include "app/export_command.hpp"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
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

// parseChoose() repeats these names in its refusal text, so a new format has to be added there
// too.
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

// A format with one extension has an empty second slot; without the isEmpty() test it would match
// any name that has no suffix.
bool hasExtensionOf(const QString& fileName, const ExportFormat& format) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (const QLatin1StringView extension : format.extensions)
    if (!extension.isEmpty() && suffix.compare(extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Appends and never replaces: for csv, "run.v2" becomes "run.v2.csv", while "run.CSV" stays as it
// is.
QString withExtension(const QString& path, const ExportFormat& format) {
  return hasExtensionOf(path, format) ? path : path + u'.' + format.extensions.front();
}

// At most `length` UTF-16 units, never half a surrogate pair.
QString leftWhole(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  // A high surrogate in the last kept place has lost its partner to the cut, so it goes too: a
  // limit of 150 may give 149 units. The length must be at least 1.
  return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

// The page's suggestion reduced to a plain name for the dialog to propose: no folders, no characters that
// some file system refuses, not hidden.
QString proposedFileName(const QString& suggested, const ExportFormat& format) {
  // Without a separator both searches give -1, so mid(0) keeps the whole text; "a/b\c.csv" gives
  // "c.csv".
  QString name = suggested.mid(std::max(suggested.lastIndexOf(u'/'), suggested.lastIndexOf(u'\\')) + 1);
  // Format characters too: a right-to-left override can make a name that ends in ".exe" read as another.
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        QStringView(u"<>:\"|?*").contains(c))
      c = u'_';
  // Trimmed before the dots are removed, so that "  .run" becomes "run".
  name = name.trimmed();
  while (name.startsWith(u'.')) name.remove(0, 1);
  // The extension is set aside before the cut: a csv name of 300 characters plus ".csv" keeps 150
  // of them and its ending. One already there keeps its case, as in "Map.PNG".
  QString suffix;
  if (hasExtensionOf(name, format)) {
    suffix = QFileInfo(name).suffix();
    name.chop(suffix.size() + 1);
  } else {
    suffix = format.extensions.front();
  }
  name = leftWhole(name, kMaxBaseNameLength);
  // "exports/" and "..." both leave nothing, which gives "orvalis_export.csv" for csv.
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

// Also the answer for a token whose entry was pushed out by newer choices.
const QString kUnknownToken = QStringLiteral("writeExportFile: unknown or used export token");

// The format refers to an entry of kFormats, not to a copy, so it stays valid when the dialog
// answers after the request itself is gone.
struct ChooseRequest {
  const ExportFormat& format;
  QString fileName;
};

// The QString alternative is the refusal text for the page.
std::variant<ChooseRequest, QString> parseChoose(const QJsonValue& args) {
  if (!args.isObject())
    return QStringLiteral("chooseExportFile: arguments must be { format, suggestedName }");
  // A missing key reads as undefined, which is not a string and is refused like a wrong type.
  const QJsonValue formatName = args["format"_L1];
  const ExportFormat* format = findFormat(formatName.toString());
  if (!formatName.isString() || !format)
    return QStringLiteral("chooseExportFile: unsupported format %1 (csv, fdsn, geojson, quakeml, kml or png)")
        .arg(formatName.isString() ? quoted(formatName.toString()) : QStringLiteral("(not a string)"));
  const QJsonValue suggested = args["suggestedName"_L1];
  if (!suggested.isString()) return QStringLiteral("chooseExportFile: suggestedName must be a string");
  return ChooseRequest{*format, proposedFileName(suggested.toString(), *format)};
}

std::variant<QByteArray, QString> parseContent(const QJsonValue& content, const ExportFormat& format) {
  if (!content.isString()) return QStringLiteral("writeExportFile: content must be a string");
  if (!format.base64) return content.toString().toUtf8();
  // The content must be bare base64: a "data:image/png;base64," prefix is refused because of its
  // colon. Without the abort option such characters would be skipped and the bytes would differ.
  auto decoded =
      QByteArray::fromBase64Encoding(content.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return QStringLiteral("writeExportFile: %1 content must be base64").arg(format.name);
  return std::move(*decoded);
}

// 128 bits from the system's generator: the page cannot guess the token of a file it did not choose.
QString newToken() {
  // Four 32-bit words make 16 bytes, so a token has 32 hex digits.
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex());
}

QJsonObject notChosen() { return QJsonObject{{QStringLiteral("chosen"), false}}; }

}  // namespace

ExportSaver::ExportSaver(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
  // One thread makes writes run one after another, so two exports to the same path cannot overlap.
  writes_.setMaxThreadCount(1);
}

// The queued writes use this object, so they must end before it does. Results they post during the
// wait are dropped with the object, and finish() does not run for them.
ExportSaver::~ExportSaver() { writes_.waitForDone(); }

void ExportSaver::choose(const QJsonValue& args, CommandReply reply) {
  auto parsed = parseChoose(args);
  if (const auto* refusal = std::get_if<QString>(&parsed)) {
    reply.reject(*refusal);
    return;
  }
  // A refused request above does not use up the user's action; from here on it is spent.
  if (!environment_.activation.consume()) {
    std::cerr << "refused to choose an export file without a user action\n";
    reply.reject(QStringLiteral("chooseExportFile: refused without a recent user action"));
    return;
  }
  const auto request = std::get<ChooseRequest>(std::move(parsed));
  const ExportFormat& format = request.format;
  // filePath() returns an absolute name unchanged; proposedFileName() has removed separators and
  // colons, so the proposal stays in the start folder.
  const SaveDialog::Request dialogRequest{kTitle, QDir(startFolder()).filePath(request.fileName),
                                          format.filter, format.extensions.front()};
  // The dialog may answer after the saver is gone; the guard then drops the answer.
  QPointer<ExportSaver> self(this);
  environment_.saveDialog.choose(
      dialogRequest, [self, &format, reply](const std::optional<QString>& chosen) mutable {
        if (!self) return;
        // A cancel resolves instead of rejecting, so the page can tell it from an error.
        if (!chosen || chosen->isEmpty())
          reply.resolve(notChosen());
        else
          self->confirmChosen(format.name, *chosen, withExtension(*chosen, format), reply);
      });
}

void ExportSaver::confirmChosen(const QString& format, const QString& chosen, const QString& path,
                                CommandReply reply) {
  const QString absolutePath = QFileInfo(path).absoluteFilePath();
  // The dialog asked before replacing the file it was given, not one that only the added extension names.
  if (path == chosen || !QFileInfo::exists(absolutePath)) {
    // With csv, choosing "run" gives "run.csv", which needs the question below if it exists;
    // choosing "run.csv" itself leaves path equal to chosen and comes here.
    remember(format, absolutePath, reply);
    return;
  }
  QPointer<ExportSaver> self(this);
  environment_.dialogs.ask(kTitle,
                           QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                               .arg(QDir::toNativeSeparators(absolutePath)),
                           QStringLiteral("Replace"), QStringLiteral("Cancel"),
                           [self, format, absolutePath, reply](bool replace) mutable {
                             if (!self) return;
                             if (replace)
                               self->remember(format, absolutePath, reply);
                             else
                               reply.resolve(notChosen());
                           });
}

void ExportSaver::remember(const QString& format, const QString& path, CommandReply reply) {
  // With four files waiting, a fifth choice drops the first.
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  // Stored before the reply settles, so a page that writes at once finds its token.
  pending_.push_back({newToken(), format, path});
  reply.resolve(QJsonObject{{QStringLiteral("chosen"), true},
                            {QStringLiteral("token"), pending_.back().token},
                            {QStringLiteral("name"), QFileInfo(path).fileName()}});
}

void ExportSaver::write(const QJsonValue& args, CommandReply reply) {
  if (!args.isObject()) {
    reply.reject(QStringLiteral("writeExportFile: arguments must be { token, content }"));
    return;
  }
  const QJsonValue token = args["token"_L1];
  // The type test keeps a missing or non-string token from being compared as an empty string.
  const auto found = std::ranges::find_if(pending_, [&token](const Pending& pending) {
    return token.isString() && token.toString() == pending.token;
  });
  if (found == pending_.end()) {
    std::cerr << "refused to write an export without a token from a chosen file\n";
    reply.reject(kUnknownToken);
    return;
  }
  // Used up before anything else can fail: a page that got the content wrong chooses again.
  const Pending chosen = *found;
  // erase() invalidates the iterator, hence the copy above.
  pending_.erase(found);
  // The stored name came from a kFormats entry, so findFormat() cannot return null here.
  auto bytes = parseContent(args["content"_L1], *findFormat(chosen.format));
  if (const auto* refusal = std::get_if<QString>(&bytes)) {
    reply.reject(*refusal);
    return;
  }
  writeFile(chosen.path, std::get<QByteArray>(bytes), reply);
}

// Off the main thread: a large export synced to a slow disk would otherwise hold the window.
void ExportSaver::writeFile(const QString& path, const QByteArray& bytes, CommandReply reply) {
  // Path, bytes and reply are captured by value because the caller returns before the write runs.
  writes_.start([this, path, bytes, reply]() mutable {
    std::optional<QString> failure = writeFileAtomically(path, bytes);
    // finish() uses dialogs and settings and settles a reply whose flag has no lock, so it is
    // queued to this object's thread.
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
  // Reached only after a successful write: a cancelled or failed export leaves the remembered
  // folder alone.
  environment_.settings.setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  reply.resolve(QJsonObject{{QStringLiteral("saved"), true}, {QStringLiteral("path"), shownPath}});
}

QString ExportSaver::startFolder() const {
  const QString remembered = environment_.settings.value(kLastFolderKey).toString();
  // A folder that is missing now stays in the settings until the next save, so it is used again if
  // it comes back.
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  return environment_.defaultFolder;
}

QString defaultExportFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt may name a documents folder that does not exist, hence the isDir() test.
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Both handlers keep a reference to the saver, so it must outlive any dispatch of these commands.
void addExportCommands(CommandDispatcher& commands, ExportSaver& saver) {
  commands.add(QStringLiteral("chooseExportFile"), [&saver](const QJsonValue& args, CommandReply reply) {
    saver.choose(args, std::move(reply));
  });
  commands.add(QStringLiteral("writeExportFile"),
               [&saver](const QJsonValue& args, CommandReply reply) { saver.write(args, std::move(reply)); });
}

}  // namespace orvalis
