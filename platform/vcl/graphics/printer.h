// TPrinter: the printer as the form library offers it. A job goes to the
// printer picked in the print dialog (TPrintDialog), else to the system's
// default printer; without either, BeginDoc asks for a PDF file to print into
// with the save dialog. The canvas draws in the printer's dots (PageWidth x
// PageHeight, the printable area); its font sizes are points at the printer's
// resolution.
#pragma once

#include <memory>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/core/strings.h"

// A print job that cannot start, or a document that could not be written.
class EPrinter : public Exception {
  using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
 public:
  TPrinter();
  ~TPrinter() override;

  // Throws EPrinter while a job runs, when no printer or file is chosen (the
  // file choice was cancelled), or when the printer or file cannot be opened.
  void BeginDoc();
  // Sends the last page. Throws EPrinter when the document could not be
  // written whole (the job is over either way).
  void EndDoc();
  void NewPage();
  // Ends the job unsent; a PDF file begun is removed.
  void Abort();
  bool Printing() const;
  bool Aborted() const { return aborted_; }
  // 1 for the first page of a job.
  int PageNumber() const { return pageNumber_; }

  TCanvas* Canvas() { return canvas_.get(); }
  // The printer DC while a job runs, else a DC that only answers questions
  // about the page (GetDeviceCaps, text extents).
  HDC Handle();
  int PageWidth();
  int PageHeight();
  // The document's name in the printer's queue.
  AnsiString Title;

  // Which way up the paper lies; portrait until set. The print dialog starts
  // with it and sets what the person picks. Not while a job runs.
  TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation orientation);

  // The system's printers; PrinterIndex -1 is the default one.
  TStrings* Printers();
  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int index);

 private:
  friend class TPrintDialog;
  struct Job;
  // The printer picked in the print dialog: a printer name or a PDF file.
  void Choose(const std::string& printer, const std::string& file);
  std::string ChosenPrinter() const;
  std::string ChosenFile() const;
  bool ChooseTarget();
  void EndJob();

  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<Job> job_;
  TStringList printers_;
  int printerIndex_ = -1;
  int pageNumber_ = 0;
  bool aborted_ = false;
};

// The one printer object of the program.
TPrinter* Printer();
