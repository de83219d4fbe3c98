/*
 * Makes sure Qt can use the styles of a font family: a style the font database already lists is
 * left alone, and others are loaded from their files in the standard data directories. What can be
 * neither listed nor loaded is returned as a comma-separated string, so an empty result means
 * success.
 */
#include "plotting/font_files.hpp"

#include <QFontDatabase>
#include <QStandardPaths>
#include <QString>

namespace plotting {

std::string missing_font_files(std::string_view family, std::string_view directory,
                               std::span<const FontStyleFile> styles) {
  const QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
  const QStringList listed = QFontDatabase::styles(name);
  std::string missing;
  for (const FontStyleFile& style : styles) {
    if (listed.contains(
            QString::fromUtf8(style.style.data(), static_cast<qsizetype>(style.style.size())))) {
      continue;
    }
    const std::filesystem::path path = find_font_file(directory, style.file);
    // The path is tested first, so Qt is asked to load only a file that was located; it answers -1
    // when it cannot load one.
    if (path.empty() ||
        QFontDatabase::addApplicationFont(QString::fromStdString(path.string())) < 0) {
      missing += (missing.empty() ? "" : ", ") + std::string(style.file);
    }
  }
  return missing;
}

std::filesystem::path find_font_file(std::string_view directory, std::string_view file) {
  const std::string relative = "fonts/truetype/" + std::string(directory) + "/" + std::string(file);
  const QString path =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromStdString(relative));
  // locate gives an empty string when nothing matches, which becomes the empty path.
  return path.toStdString();
}

}  // namespace plotting
