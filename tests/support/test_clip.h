// A video clip made by ffmpeg at test time: two seconds of a test pattern, 160 x 120 pixels at 25
// frames per second, Motion JPEG in AVI.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <string>

namespace kw::test {

inline bool FfmpegInstalled() { return !QStandardPaths::findExecutable("ffmpeg").isEmpty(); }

// Writes the clip to path; the error ffmpeg gave, empty when it is written.
inline std::string MakeTwoSecondClip(const QString& path) {
  QProcess make;
  make.start(QStandardPaths::findExecutable("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25", "-c:v", "mjpeg",
              "-q:v", "5", path});
  if (!make.waitForFinished(30000)) return "ffmpeg did not finish";
  if (make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
    const std::string error = make.readAllStandardError().toStdString();
    return error.empty() ? "ffmpeg failed" : error;
  }
  return {};
}

}  // namespace kw::test
