/*
 * Renders one page of a PDF to a grey image with the pdftoppm program and finds the smallest
 * rectangle holding every pixel darker than paper. The image lives in a temporary folder that goes
 * when the function returns. Any failure before the scan returns the result untouched.
 */
#include "platform/testing/pictures/printed_page.h"

#include <algorithm>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace platform::testing {
namespace {

// Grey levels at or above this are paper.
constexpr int kPaper = 200;
constexpr int kRenderBoundMs = 60000;

bool Render(const std::string& pdf, int page, int dotsPerInch, bool png, const QString& prefix) {
  // The same number as first and last page limits the run to one page. -singlefile keeps the page
  // number out of the file name, which the caller relies on when it opens prefix + ".pgm".
  QStringList arguments{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                        QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-singlefile")};
  arguments << (png ? QStringLiteral("-png") : QStringLiteral("-gray"));
  arguments << QString::fromLocal8Bit(pdf.c_str()) << prefix;
  QProcess renderer;
  renderer.start(QStringLiteral("pdftoppm"), arguments);
  return renderer.waitForFinished(kRenderBoundMs) && renderer.exitStatus() == QProcess::NormalExit &&
         renderer.exitCode() == 0;
}

}  // namespace

PrintedPage ReadPrintedPage(const std::string& pdf, int page, int dotsPerInch, const char* shotName) {
  PrintedPage out;
  QTemporaryDir folder;
  if (!folder.isValid()) return out;
  const QString prefix = folder.filePath(QStringLiteral("page"));
  if (!Render(pdf, page, dotsPerInch, false, prefix)) return out;
  QImage grey(prefix + QStringLiteral(".pgm"));
  if (grey.isNull()) return out;
  grey = grey.convertToFormat(QImage::Format_Grayscale8);
  out.width = grey.width();
  out.height = grey.height();
  // The box starts inside out, so the first dark pixel sets all four edges; on a blank page
  // `right` stays -1 and `ink` is left as it was.
  int left = out.width, top = out.height, right = -1, bottom = -1;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) {
      if (row[x] >= kPaper) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // Right and bottom are exclusive: ink in columns 10 to 19 gives left 10 and right 20.
  if (right >= 0) out.ink = RECT{left, top, right + 1, bottom + 1};
  const char* shots = std::getenv("KX_SHOT_DIR");
  // An extra picture at twice the resolution for a person to look at; its failure does not change
  // the result.
  if (shots && shotName) Render(pdf, page, dotsPerInch * 2, true, QString::fromLocal8Bit(shots) + '/' + shotName);
  return out;
}

}  // namespace platform::testing
