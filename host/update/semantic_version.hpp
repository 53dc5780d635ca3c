#pragma once

#include <QString>
#include <QStringList>
#include <compare>
#include <optional>

namespace orvalis {

// A Semantic Versioning 2.0.0 version. Ordering follows its precedence rules: pre-releases come before
// the release, identifiers compare numerically or in ASCII order, build metadata is ignored.
struct SemanticVersion {
  quint64 major = 0;
  quint64 minor = 0;
  quint64 patch = 0;
  QStringList preRelease;
  QString build;

  // The reason it is not a version when `text` is not one.
  static std::optional<SemanticVersion> parse(const QString& text, QString* whyNot = nullptr);

  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

}  // namespace orvalis
