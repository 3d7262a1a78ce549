// Printing on a printer of the system, or into a PDF file. A job draws each
// page through a printer DC: drawing lands on a raster of the page at the
// job's resolution, text is kept as text; each finished page goes to the
// printer as the raster's inked part with the text over it. Internal to
// platform/ (the form library's TPrinter and TPrintDialog use it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace platform {

// The resolution of a job's page, unless the paper is so large that the
// page's raster would not fit in memory.
constexpr int kPrinterDotsPerInch = 300;

// Where a job goes: a PDF file when `file` is set, else the named printer,
// else none; and which way up the paper lies.
struct PrintTarget {
  std::string printer;  // GBK, as SystemPrinters lists it
  std::string file;     // host path
  bool landscape = false;
  bool Chosen() const { return !printer.empty() || !file.empty(); }
};

// The printers of the system (GBK names), and the default one or empty.
std::vector<std::string> SystemPrinters();
std::string DefaultPrinter();

// The printable area of the target's page.
struct PageMetrics {
  int dotsPerInch = 0;
  int width = 0;  // dots
  int height = 0;
  double widthMm = 0;
  double heightMm = 0;
};
PageMetrics DescribePage(const PrintTarget& target);

class PrintJob {
 public:
  // Null when the printer or the file cannot be opened.
  static std::unique_ptr<PrintJob> Start(const PrintTarget& target, const std::string& title);
  // A job neither finished nor aborted is aborted.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The printer DC, valid until the job ends.
  HDC dc() const;
  const PageMetrics& page() const;
  // Sends the page drawn so far and starts a blank one.
  bool NewPage();
  // Sends the last page and ends the document: false when it could not be
  // written whole.
  bool Finish();
  // Ends the document unsent; a PDF file begun is removed.
  void Abort();

 private:
  struct State;
  explicit PrintJob(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The system's print dialog over owner: the person picks a printer or a PDF
// file, and the paper's orientation. False when cancelled; *target is where
// it starts and what was picked.
bool ShowSystemPrintDialog(HWND owner, PrintTarget* target);

}  // namespace platform
