#pragma once
// Where the window tests save their pictures: TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh
// sets it), else a folder of the system's temporary folder named `fallback`.
#include <QDir>
#include <QString>
#include <cstdlib>

namespace tolmex::testing {

inline QString ScreenshotDir(const char* fallback) {
  const char* d = std::getenv("TOLMEX_SCREENSHOT_DIR");
  const QString dir = d ? QString::fromLocal8Bit(d) : QDir::tempPath() + "/" + fallback;
  QDir().mkpath(dir);
  return dir;
}

}  // namespace tolmex::testing
